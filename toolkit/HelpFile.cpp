/*
 * Turns help text into numbered topics and a contents listing, line by line. HelpDocument::parse()
 * collects the topics that topic() then searches, and links() and render() each work on one such
 * topic. HelpContents::parse() stands apart and yields entries whose context numbers can be looked
 * up with topic(). Malformed lines raise no error: they become body text or are dropped.
 */
#include "toolkit/HelpFile.h"
#include <QRegularExpression>
#include <QStringList>
#include <QTextDocument>

namespace toolkit {

namespace {
const QRegularExpression topicHeading(QStringLiteral("^#(\\d+)[ \\t]+(.*\\S)\\s*$"));
const QRegularExpression topicLink(QStringLiteral("\\[([^\\]]*)\\]\\(#(\\d+)\\)"));
} // namespace

HelpDocument HelpDocument::parse(const QString &text)
{
    HelpDocument document;
    // The pattern tries CRLF first, so a Windows line end counts as one break and adds no empty
    // line.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    HelpTopic *current = nullptr;
    for (const QString &line : lines) {
        const QRegularExpressionMatch heading = topicHeading.match(line);
        if (heading.hasMatch()) {
            bool valid = false;
            const int context = heading.captured(1).toInt(&valid);
            // A number that is 0 or overflows int starts no topic: the line falls through and
            // joins the current body.
            if (valid && context > 0) {
                // The first of two topics with one number wins, as the first of duplicate
                // keys does; the second one's text goes nowhere.
                current = nullptr;
                if (!document.topic(context)) {
                    document.m_topics.append({context, heading.captured(2), QString()});
                    // Appending may move the list's items, so the pointer is taken anew after each
                    // append.
                    current = &document.m_topics.last();
                }
                continue;
            }
        }
        if (current)
            current->body += line + QLatin1Char('\n');
    }
    for (HelpTopic &topic : document.m_topics)
        topic.body = topic.body.trimmed();
    return document;
}

const HelpTopic *HelpDocument::topic(int context) const
{
    for (const HelpTopic &topic : m_topics)
        if (topic.context == context)
            return &topic;
    return nullptr;
}

QList<int> HelpDocument::links(const HelpTopic &topic)
{
    QList<int> contexts;
    // A context linked twice appears twice in the result.
    for (const QRegularExpressionMatch &match : topicLink.globalMatch(topic.body))
        contexts.append(match.captured(2).toInt());
    return contexts;
}

void HelpDocument::render(const HelpTopic &topic, QTextDocument &document)
{
    // The text is the help's own: markup that looks like HTML stays text.
    const QString markdown = QStringLiteral("# ") + topic.title + QStringLiteral("\n\n") + topic.body;
    document.setMarkdown(markdown, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub
                                                                   | QTextDocument::MarkdownNoHTML));
}

HelpContents HelpContents::parse(const QString &text)
{
    // "2 Printing=12" gives level 2, title "Printing" and context 12; "1 Basics" gives context 0.
    // A line with two "=" does not match and is skipped.
    static const QRegularExpression entry(QStringLiteral("^(\\d+)\\s+([^=]*[^=\\s])\\s*(?:=\\s*(\\d+))?\\s*$"));
    HelpContents contents;
    for (const QString &raw : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String(":Title "), Qt::CaseInsensitive)) {
            contents.title = line.mid(7).trimmed();
            continue;
        }
        const QRegularExpressionMatch match = entry.match(line);
        if (!match.hasMatch())
            continue;
        contents.entries.append({match.captured(1).toInt(), match.captured(2),
                                 match.captured(3).isEmpty() ? 0 : match.captured(3).toInt()});
    }
    return contents;
}

} // namespace toolkit
