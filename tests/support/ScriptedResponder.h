#pragma once
#include "common/MessageBox.h"
#include <QList>
#include <QString>
#include <optional>

// A message-box service for tests: it answers from a queue of expected questions, records
// every question asked, and fails the running test (GoogleTest or Qt Test) when a
// question comes that was not expected or expected questions remain at its end. Creating
// one installs it; destroying it restores the service installed first.
class ScriptedResponder : public common::MessageBoxService {
public:
    struct Question {
        QString text;
        std::optional<QString> title;      // unchecked when not given; "" is the program title
        std::optional<common::MessageButtons> buttons;
        std::optional<common::MessageIcon> icon;
        common::MessageResult answer = common::MessageResult::Ok;
    };

    ScriptedResponder();
    ~ScriptedResponder() override;
    ScriptedResponder(const ScriptedResponder &) = delete;
    ScriptedResponder &operator=(const ScriptedResponder &) = delete;

    // Queues the next expected question and its answer.
    void expect(const QString &text, common::MessageResult answer = common::MessageResult::Ok);
    void expect(const Question &question);

    common::MessageResult show(const common::MessageRequest &request) override;

    // Every question asked, expected or not, in order.
    const QList<common::MessageRequest> &asked() const { return m_asked; }
    int pendingCount() const { return static_cast<int>(m_queue.size()); }
    bool failed() const { return !m_failures.isEmpty(); }
    // What went wrong, one line per failure.
    QString failureText() const { return m_failures.join(QLatin1Char('\n')); }
    // Checks that every expected question was asked (reported once, not again at the end).
    bool verifyAllAsked();

private:
    void fail(const QString &message);

    QList<Question> m_queue;
    QList<common::MessageRequest> m_asked;
    QStringList m_failures;
    bool m_pendingReported = false;
    common::MessageBoxService *m_before = nullptr;
};
