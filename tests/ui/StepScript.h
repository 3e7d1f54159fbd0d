#pragma once
// Steps run one at a time from whatever event loop is running (a modal window's, say),
// each once its condition holds and never inside an event loop of its own, so that the
// loop they run in can end between two steps, as it would for a user.
#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

class StepScript {
public:
    // Waits until ready() holds (10 s at most), then runs act(), which says what went
    // wrong ("" for nothing).
    void step(const QString &what, std::function<bool()> ready, std::function<QString()> act = {})
    {
        m_steps.push_back({what, std::move(ready), std::move(act)});
    }

    // Starts with the next turn of the event loop.
    void start()
    {
        m_clock.start();
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }

    // Empty when every step ran and held; else the step that failed or never came.
    QString failure() const
    {
        if (!m_failure.isEmpty())
            return m_failure;
        if (m_next < m_steps.size())
            return QStringLiteral("not reached: ") + m_steps[m_next].what;
        return QString();
    }
    bool finished() const { return m_next == m_steps.size() || !m_failure.isEmpty(); }
    void stop() { m_timer.stop(); }

private:
    struct Step {
        QString what;
        std::function<bool()> ready;
        std::function<QString()> act;
    };

    void tick()
    {
        if (finished()) {
            m_timer.stop();
            return;
        }
        Step &current = m_steps[m_next];
        if (!current.ready()) {
            if (m_clock.elapsed() > 10000)
                fail(QStringLiteral("waited in vain: ") + current.what);
            return;
        }
        const QString wrong = current.act ? current.act() : QString();
        if (!wrong.isEmpty()) {
            fail(current.what + QStringLiteral(": ") + wrong);
            return;
        }
        ++m_next;
        m_clock.restart();
    }

    // A window left up would block the test: the modal one ends as code ends it.
    void fail(const QString &why)
    {
        m_failure = why;
        m_timer.stop();
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->hide();
    }

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    QString m_failure;
    QTimer m_timer;
    QElapsedTimer m_clock;
};
