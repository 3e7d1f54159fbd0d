#include "core/RandomSource.h"
#include <QTime>

namespace core {

RandomSource::RandomSource(std::uint32_t seed) : m_engine(seed) {}

RandomSource RandomSource::fromTimeOfDay() { return RandomSource(secondsSinceMidnight()); }

int RandomSource::position(int count)
{
    if (count <= 1)
        return 0;
    // Words from the incomplete last round of count would favour the low positions:
    // draw again instead.
    const std::uint64_t range = std::uint64_t(1) << 32;
    const std::uint64_t usable = range - range % std::uint64_t(count);
    std::uint64_t word;
    do
        word = nextWord();
    while (word >= usable);
    return static_cast<int>(word % std::uint64_t(count));
}

std::uint32_t RandomSource::nextWord() { return static_cast<std::uint32_t>(m_engine()); }

std::uint32_t secondsSinceMidnight()
{
    return static_cast<std::uint32_t>(QTime::currentTime().msecsSinceStartOfDay() / 1000);
}

} // namespace core
