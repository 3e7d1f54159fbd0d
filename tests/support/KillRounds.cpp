#include "tests/support/KillRounds.h"
#include <QStringList>
#include <algorithm>

namespace killrounds {

std::optional<KilledAt> whereKilled(const std::vector<WrittenFile> &files, bool temporaryLeft, QString *fault)
{
    int toChange = 0;
    int changed = 0;
    for (const WrittenFile &file : files) {
        if (file.now != file.before && file.now != file.wanted) {
            *fault = file.name + (file.now.isEmpty() ? QStringLiteral(" is missing or empty")
                                                    : QStringLiteral(" is cut short or mixed (%1 bytes)").arg(file.now.size()));
            return std::nullopt;
        }
        if (file.before == file.wanted)
            continue;
        ++toChange;
        if (file.now == file.wanted)
            ++changed;
    }
    if (toChange > 0 && changed == toChange)
        return KilledAt::After;
    if (changed > 0 || temporaryLeft)
        return KilledAt::Midway;
    return KilledAt::Before;
}

KillRounds::KillRounds(qint64 firstDelayUs, int leastRounds, int mostRounds, int midwayRounds)
    : m_delay(std::max<qint64>(firstDelayUs, 1)), m_least(leastRounds), m_most(mostRounds), m_midway(midwayRounds),
      m_random(20261225)
{
}

bool KillRounds::more() const
{
    if (m_rounds < m_least)
        return true;
    return m_rounds < m_most && !(bothSides() && count(KilledAt::Midway) >= m_midway);
}

qint64 KillRounds::nextDelayUs()
{
    // Until a side has been reached, the delay moves towards it from the last one: a kill
    // inside the write says as little of where the write ends as one before it.
    if (m_rounds > 0 && m_after < 0)
        m_delay = std::max<qint64>(m_delay * 2, 1);
    else if (m_rounds > 0 && m_before < 0)
        m_delay = std::max<qint64>(m_delay / 2, 1);
    else if (m_rounds > 0)
        m_delay = m_random.bounded(m_before, m_after + 1);
    m_delays.push_back(m_delay);
    return m_delay;
}

void KillRounds::landed(KilledAt where)
{
    ++m_rounds;
    ++m_counts[int(where)];
    // A loaded machine's timing moves about: the latest kill on each side marks it, and
    // one that contradicts the other side's mark sends the search for that side again.
    if (where == KilledAt::Before) {
        m_before = m_delay;
        if (m_after >= 0 && m_after <= m_delay)
            m_after = -1;
    } else if (where == KilledAt::After) {
        m_after = m_delay;
        if (m_before >= 0 && m_before >= m_delay)
            m_before = -1;
    }
}

QString KillRounds::summary() const
{
    QStringList delays;
    for (qint64 delay : m_delays)
        delays << QString::number(delay);
    return QStringLiteral("%1 rounds: %2 before, %3 midway, %4 after; delays %5 us")
        .arg(m_rounds)
        .arg(count(KilledAt::Before))
        .arg(count(KilledAt::Midway))
        .arg(count(KilledAt::After))
        .arg(delays.join(QLatin1Char(' ')));
}

} // namespace killrounds
