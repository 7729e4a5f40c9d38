#pragma once
// The application's font at a larger size while windows are made, as with a larger system
// font: LargerFont large(19); frmX w; large.end();
#include <QApplication>
#include <QFont>

namespace platform::testing {

class LargerFont {
public:
    explicit LargerFont(int pixelSize) : before_(QApplication::font()), large_(before_)
    {
        large_.setPixelSize(pixelSize);
        QApplication::setFont(large_);
    }
    ~LargerFont() { end(); }
    LargerFont(const LargerFont&) = delete;
    LargerFont& operator=(const LargerFont&) = delete;

    const QFont& font() const { return large_; }

    // The font as it was; windows made so far keep the larger one.
    void end()
    {
        if (ended_)
            return;
        QApplication::setFont(before_);
        ended_ = true;
    }

private:
    QFont before_, large_;
    bool ended_ = false;
};

}  // namespace platform::testing
