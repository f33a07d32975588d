// What most form tests include, compiled once for all of them.
#pragma once

#include "app/unit1.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>
