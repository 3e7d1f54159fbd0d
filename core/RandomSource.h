#pragma once
#include <cstdint>
#include <random>

namespace core {

// The random generator of random mode. Main seeds it from the time of day; tests seed
// it themselves, so their draws repeat.
class RandomSource {
public:
    explicit RandomSource(std::uint32_t seed);
    virtual ~RandomSource() = default;

    // Seeded from the seconds since midnight, as the classic Randomize Timer.
    static RandomSource fromTimeOfDay();

    // A position from 0 to count - 1, each equally likely (count at least 1).
    int position(int count);

protected:
    // 32 random bits.
    virtual std::uint32_t nextWord();

private:
    std::mt19937 m_engine;
};

// Seconds since midnight, local time.
std::uint32_t secondsSinceMidnight();

} // namespace core
