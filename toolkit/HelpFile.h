#pragma once
#include <QList>
#include <QString>

class QTextDocument;

namespace toolkit {

// The help file format: UTF-8 text, each topic headed by a line "#<context> <title>",
// its body in Markdown (paragraphs, **bold**, `code`, "- " and "1. " lists, "## "
// headings) with links between topics written [text](#<context>). Lines before the first
// topic are ignored.
struct HelpTopic {
    int context = 0;
    QString title;
    QString body;
};

// A contents entry of the .cnt file: "1 Heading" opens a book, "2 Title=<context>" is a
// topic inside it; ":Base" and ":Title" lines name the file and the window's title.
struct HelpContentsEntry {
    int level = 1;
    QString title;
    int context = 0; // 0 for a heading
};

class HelpDocument {
public:
    static HelpDocument parse(const QString &text);

    const QList<HelpTopic> &topics() const { return m_topics; }
    // nullptr when the file has no topic with that number.
    const HelpTopic *topic(int context) const;
    // The contexts named by the links of a topic's body, in order.
    static QList<int> links(const HelpTopic &topic);
    // The topic, its title as the first heading, into a document; links are "#<context>"
    // anchors.
    static void render(const HelpTopic &topic, QTextDocument &document);

private:
    QList<HelpTopic> m_topics;
};

struct HelpContents {
    QString title;
    QList<HelpContentsEntry> entries;

    static HelpContents parse(const QString &text);
};

} // namespace toolkit
