// The game's bytes, std::string, beside Qt's QByteArray.
#pragma once

#include <QByteArray>
#include <string>
#include <string_view>

inline QByteArray fromStd(const std::string &bytes)
{
    // Passing the size keeps any zero bytes inside.
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string_view view(const QByteArray &bytes)
{
    // Borrows the array's storage: keep the array alive and unchanged meanwhile.
    return std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()));
}
