/*
 * Stands in for the message box service and answers each box from a queue of expected questions.
 * Constructing it installs it and remembers the service before it; destroying it reports questions
 * never asked and puts that service back. show takes the queue strictly in order, and each
 * mismatch goes through fail, which records it and tells the running test framework.
 */
#include "tests/support/ScriptedResponder.h"
#include <QTest>
#include <gtest/gtest.h>

using common::MessageButtons;
using common::MessageResult;

namespace {
QString describe(const common::MessageRequest &request)
{
    return QStringLiteral("\"%1\" (title \"%2\", buttons %3, icon %4)")
        .arg(request.text, request.title)
        .arg(int(request.buttons))
        .arg(int(request.icon));
}

// What a question nobody expected gets: the most cautious answer it offers.
MessageResult cautiousAnswer(MessageButtons buttons)
{
    // Cancel is preferred wherever it is offered; a box with only OK leaves no choice.
    switch (buttons) {
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
    case MessageButtons::RetryCancel:
        return MessageResult::Cancel;
    case MessageButtons::YesNo:
        return MessageResult::No;
    case MessageButtons::AbortRetryIgnore:
        return MessageResult::Abort;
    case MessageButtons::Ok:
        break;
    }
    return MessageResult::Ok;
}
} // namespace

ScriptedResponder::ScriptedResponder()
{
    m_before = common::messageBoxService();
    common::setMessageBoxService(this);
}

ScriptedResponder::~ScriptedResponder()
{
    verifyAllAsked();
    // If another service has been installed since, it is left in place.
    if (common::messageBoxService() == this)
        common::setMessageBoxService(m_before);
}

void ScriptedResponder::expect(const QString &text, MessageResult answer)
{
    Question question;
    question.text = text;
    question.answer = answer;
    m_queue.append(question);
}

void ScriptedResponder::expect(const Question &question) { m_queue.append(question); }

MessageResult ScriptedResponder::show(const common::MessageRequest &request)
{
    // Recorded before any check, so unexpected and differing boxes are listed too.
    m_asked.append(request);
    if (m_queue.isEmpty()) {
        fail(QStringLiteral("unexpected message box %1").arg(describe(request)));
        return cautiousAnswer(request.buttons);
    }
    // The question is used up even when the box differs, so the next box is compared with the next
    // question.
    const Question expected = m_queue.takeFirst();
    // An empty title stands for the program's title on both sides, so an expected "" matches a
    // request that spells that title out.
    const QString title = request.title.isEmpty() ? common::programTitle() : request.title;
    QStringList differences;
    if (request.text != expected.text)
        differences << QStringLiteral("text \"%1\" expected").arg(expected.text);
    // Title, buttons and icon are compared only when the question sets them; the text always is.
    if (expected.title) {
        const QString wanted = expected.title->isEmpty() ? common::programTitle() : *expected.title;
        if (title != wanted)
            differences << QStringLiteral("title \"%1\" expected").arg(wanted);
    }
    if (expected.buttons && request.buttons != *expected.buttons)
        differences << QStringLiteral("buttons %1 expected").arg(int(*expected.buttons));
    if (expected.icon && request.icon != *expected.icon)
        differences << QStringLiteral("icon %1 expected").arg(int(*expected.icon));
    // All differences go into one failure, and the scripted answer is withheld in favour of the
    // cautious one.
    if (!differences.isEmpty()) {
        fail(QStringLiteral("message box %1 differs: %2")
                 .arg(describe(request), differences.join(QStringLiteral(", "))));
        return cautiousAnswer(request.buttons);
    }
    return expected.answer;
}

bool ScriptedResponder::verifyAllAsked()
{
    if (m_queue.isEmpty())
        return true;
    // Reported once only, since the destructor checks again after a test's own call; the result is
    // still false each time questions remain.
    if (!m_pendingReported) {
        m_pendingReported = true;
        QStringList texts;
        for (const Question &question : m_queue)
            texts << QStringLiteral("\"%1\"").arg(question.text);
        fail(QStringLiteral("expected message boxes never shown: %1").arg(texts.join(QStringLiteral(", "))));
    }
    return false;
}

void ScriptedResponder::fail(const QString &message)
{
    // Kept in the list even when neither framework has a test running to report to.
    m_failures.append(message);
    // Report to whichever framework is running a test now.
    if (::testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << message.toStdString();
    else if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}
