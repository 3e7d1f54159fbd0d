#pragma once
#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <optional>
#include <vector>

// Kill tests: rounds of one write killed at a moment each, and what each kill left.
namespace killrounds {

// Where a killed write stood: none of its new content had landed, part of it (or the
// kill hit one file's copy, whose temporary it left), or all of it.
enum class KilledAt { Before, Midway, After };

// One file of a write: its bytes when the round began, the bytes the write gives it, and
// those it has after the kill; empty when it is missing (no file of a write is empty), so
// a write that removes a file wants it empty.
struct WrittenFile {
    QString name;
    QByteArray before;
    QByteArray wanted;
    QByteArray now;
};

// Where the kill left the write, or a null value, with the fault in *fault, when a file
// is neither its old bytes nor its new ones (cut short, emptied, missing where it was
// neither before nor wanted gone). A round in
// which no file was to change tells nothing and gives Before.
std::optional<KilledAt> whereKilled(const std::vector<WrittenFile> &files, bool temporaryLeft, QString *fault);

// The moments to kill at, chosen from where the earlier rounds landed: the delay grows
// until a kill comes after the write, shrinks until one comes before it, and then falls
// at random between the latest of each, where the write is. A fixed delay can fall wholly
// before a write (a loaded machine starts it late) or after it (a fast one ends it early).
// The draw is seeded; a failing round's summary lists the delays that led to it.
class KillRounds {
public:
    // firstDelayUs: the first guess; at least leastRounds rounds, and more until rounds
    // landed before and after and midwayRounds of them midway, or mostRounds were run.
    KillRounds(qint64 firstDelayUs, int leastRounds, int mostRounds, int midwayRounds);

    bool more() const;
    // The delay for the next round, in microseconds from the write's start.
    qint64 nextDelayUs();
    void landed(KilledAt where);

    int count(KilledAt where) const { return m_counts[int(where)]; }
    bool bothSides() const { return count(KilledAt::Before) > 0 && count(KilledAt::After) > 0; }
    // "12 rounds: 5 before, 2 midway, 5 after; delays 2000 4000 ... us".
    QString summary() const;

private:
    qint64 m_delay;
    qint64 m_before = -1; // the latest delay a kill came before the write at
    qint64 m_after = -1;  // the latest delay a kill came after it at
    int m_least;
    int m_most;
    int m_midway;
    int m_rounds = 0;
    int m_counts[3] = {0, 0, 0};
    std::vector<qint64> m_delays;
    QRandomGenerator m_random;
};

} // namespace killrounds
