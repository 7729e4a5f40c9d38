#pragma once
// The style option a widget paints with (its own font, state and features), read through its
// protected initStyleOption: PaintOption<QPushButton, QStyleOptionButton>::of(button).

namespace platform::desktop {

template <typename W, typename O>
struct PaintOption : W {
    static O of(const W* w)
    {
        O option;
        (w->*(&PaintOption::initStyleOption))(&option);
        return option;
    }
};

}  // namespace platform::desktop
