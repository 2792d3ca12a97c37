#pragma once
// The roll display: shows the roll fields of the card state as the two pig pictures and writes
// the points into the total or the current roll, as the result code directs.

#include <QStringView>
#include <optional>

namespace hgs {

struct CardState;

// Indexes into the picture store: 0 to 5 show the pig's poses, 6 is blank.
inline constexpr int kBlankPicture = 6;

// `text` read as a decimal number with spaces around it ignored, or nothing when it isn't one.
std::optional<double> readNumber(QStringView text);
// The picture for a pig field: the number rounded half to even, blank when it is no picture's.
int pictureIndex(QStringView field);

class RollDisplay {
public:
    explicit RollDisplay(CardState& state) : m_state(state) {}

    void show();

private:
    CardState& m_state;
};

} // namespace hgs
