#pragma once

#include <QImage>
#include <string>

// A picture loaded from a file.
class Picture {
public:
    // The format comes from the extension; on failure the old picture stays
    // and a GameError is thrown.
    void loadFromFile(const std::string &path);

    const QImage &image() const { return image_; }

    // Pictures of more pixels than this are refused before anything is
    // allocated: 128 MB at 4 bytes a pixel, Qt 6.4's default limit, kept
    // here whatever limit the Qt at hand has.
    static constexpr qint64 mostPixels = qint64{32} * 1024 * 1024;

private:
    QImage image_;
};
