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

private:
    QImage image_;
};
