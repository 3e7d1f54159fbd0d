#include "toolkit/HelpFile.h"
#include <QRegularExpression>
#include <algorithm>
#include <QStringList>

namespace toolkit {

namespace {
const QRegularExpression topicHeading(QStringLiteral("^#(\\d+)[ \\t]+(.*\\S)\\s*$"));
const QRegularExpression topicLink(QStringLiteral("\\[([^\\]]*)\\]\\(#(\\d+)\\)"));

QString inlineHtml(const QString &text)
{
    QString html = text.toHtmlEscaped();
    static const QRegularExpression bold(QStringLiteral("\\*\\*(.+?)\\*\\*"));
    static const QRegularExpression code(QStringLiteral("`(.+?)`"));
    static const QRegularExpression link(QStringLiteral("\\[([^\\]]*)\\]\\(#(\\d+)\\)"));
    html.replace(code, QStringLiteral("<code>\\1</code>"));
    html.replace(bold, QStringLiteral("<b>\\1</b>"));
    html.replace(link, QStringLiteral("<a href=\"#\\2\">\\1</a>"));
    return html;
}

enum class Block { None, Paragraph, Bullets, Numbers };
} // namespace

HelpDocument HelpDocument::parse(const QString &text)
{
    HelpDocument document;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    HelpTopic *current = nullptr;
    for (const QString &line : lines) {
        const QRegularExpressionMatch heading = topicHeading.match(line);
        if (heading.hasMatch()) {
            bool valid = false;
            const int context = heading.captured(1).toInt(&valid);
            if (valid && context > 0) {
                // The first of two topics with one number wins, as the first of duplicate
                // keys does; the second one's text goes nowhere.
                current = nullptr;
                if (!document.topic(context)) {
                    document.m_topics.append({context, heading.captured(2), QString()});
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
    for (const QRegularExpressionMatch &match : topicLink.globalMatch(topic.body))
        contexts.append(match.captured(2).toInt());
    return contexts;
}

QString HelpDocument::html(const HelpTopic &topic)
{
    static const QRegularExpression bullet(QStringLiteral("^\\s*[-*]\\s+(.*)$"));
    static const QRegularExpression number(QStringLiteral("^\\s*\\d+\\.\\s+(.*)$"));
    static const QRegularExpression subheading(QStringLiteral("^(#{1,4})\\s+(.*)$"));

    QString html = QStringLiteral("<h2>%1</h2>\n").arg(topic.title.toHtmlEscaped());
    Block block = Block::None;
    QString pending;
    auto flushItem = [&] {
        if (!pending.isEmpty())
            html += (block == Block::Paragraph ? QStringLiteral("<p>%1</p>\n")
                                               : QStringLiteral("<li>%1</li>\n"))
                        .arg(inlineHtml(pending));
        pending.clear();
    };
    auto closeBlock = [&] {
        flushItem();
        if (block == Block::Bullets)
            html += QStringLiteral("</ul>\n");
        else if (block == Block::Numbers)
            html += QStringLiteral("</ol>\n");
        block = Block::None;
    };
    auto openList = [&](Block kind) {
        if (block != kind) {
            closeBlock();
            html += kind == Block::Bullets ? QStringLiteral("<ul>\n") : QStringLiteral("<ol>\n");
            block = kind;
        } else {
            flushItem();
        }
    };

    for (const QString &line : topic.body.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) {
            closeBlock();
            continue;
        }
        const QRegularExpressionMatch sub = subheading.match(line);
        if (sub.hasMatch()) {
            closeBlock();
            const int level = std::min(6, int(sub.captured(1).size()) + 1);
            html += QStringLiteral("<h%1>%2</h%1>\n").arg(level).arg(inlineHtml(sub.captured(2)));
            continue;
        }
        const QRegularExpressionMatch item = bullet.match(line);
        const QRegularExpressionMatch numbered = number.match(line);
        if (item.hasMatch()) {
            openList(Block::Bullets);
            pending = item.captured(1).trimmed();
        } else if (numbered.hasMatch()) {
            openList(Block::Numbers);
            pending = numbered.captured(1).trimmed();
        } else {
            // A line that starts no block goes on with the one open (a wrapped line).
            if (block == Block::None)
                block = Block::Paragraph;
            pending += (pending.isEmpty() ? QString() : QStringLiteral(" ")) + line.trimmed();
        }
    }
    closeBlock();
    return html;
}

HelpContents HelpContents::parse(const QString &text)
{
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
