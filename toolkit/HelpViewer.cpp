/*
 * Shows help topics in one shared window with a contents tree beside the text. showHelp() hands
 * the request to the hook if one is set; otherwise it picks a parent, reuses or replaces the
 * window held in g_viewer, and calls showTopic(). The window reads the help file and its contents
 * file once, in its constructor, so later changes on disk appear only in a new window. Links, tree
 * entries and the Back button also lead to showTopic(), which keeps the button's state in step
 * with the history.
 */
#include "toolkit/HelpViewer.h"
#include "common/CenterForm.h"
#include "platform/files/FileServices.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/HelpFile.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace toolkit {

namespace {
std::function<void(const QString &, int)> g_helpHook;

// The help file's contents file: the same name with the extension .cnt.
QString contentsPathOf(const QString &helpFile)
{
    const int dot = helpFile.lastIndexOf(QLatin1Char('.'));
    const int separator = std::max(helpFile.lastIndexOf(QLatin1Char('\\')),
                                   helpFile.lastIndexOf(QLatin1Char('/')));
    // A dot before the last separator belongs to a folder: C:\APP.DIR\HELP keeps its whole name
    // and becomes C:\APP.DIR\HELP.cnt.
    const QString stem = dot > separator ? helpFile.left(dot) : helpFile;
    const bool upper = dot > separator && helpFile.mid(dot) == helpFile.mid(dot).toUpper();
    return stem + (upper ? QStringLiteral(".CNT") : QStringLiteral(".cnt"));
}

// False for an empty path or a failed read, and then *text keeps what it held. The read is given a
// limit of 4 MiB.
bool readText(const QString &path, QString *text)
{
    QByteArray bytes;
    if (path.isEmpty() || !platform::readFile(path, &bytes, 4 * 1024 * 1024).ok())
        return false;
    *text = QString::fromUtf8(bytes);
    return true;
}

// Deletes itself when closed, so code outside must hold it by a guarded pointer, as g_viewer does.
class HelpWindow : public QWidget {
public:
    HelpWindow(QWidget *owner, const QString &helpFile)
        : QWidget(owner, Qt::Window), m_helpFile(helpFile)
    {
        setObjectName(QStringLiteral("HelpViewer"));
        setAttribute(Qt::WA_DeleteOnClose);
        setFont(dialogFont());
        resize(620, 440);

        auto *contentsButton = new QPushButton(QStringLiteral("&Contents"), this);
        m_backButton = new QPushButton(QStringLiteral("&Back"), this);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(contentsButton);
        buttons->addWidget(m_backButton);
        buttons->addStretch();

        m_contents = new QTreeWidget;
        m_contents->setObjectName(QStringLiteral("HelpContents"));
        m_contents->setHeaderHidden(true);
        m_text = new QTextBrowser;
        m_text->setObjectName(QStringLiteral("HelpText"));
        // Keeps the browser from loading a clicked link itself; the click arrives as
        // anchorClicked, and "#12" becomes showTopic(12, true).
        m_text->setOpenLinks(false);
        auto *splitter = new QSplitter;
        splitter->addWidget(m_contents);
        splitter->addWidget(m_text);
        splitter->setStretchFactor(1, 1);
        splitter->setSizes({200, 420});

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addLayout(buttons);
        layout->addWidget(splitter, 1);

        QString text;
        m_loaded = readText(helpFile, &text);
        if (m_loaded)
            m_document = HelpDocument::parse(text);
        loadContents();

        connect(m_text, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
            bool valid = false;
            const int context = url.fragment().toInt(&valid);
            if (valid)
                showTopic(context, true);
        });
        connect(m_contents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
            const int context = item->data(0, Qt::UserRole).toInt();
            if (context > 0)
                showTopic(context, true);
        });
        connect(contentsButton, &QPushButton::clicked, this, [this] { m_contents->setFocus(); });
        connect(m_backButton, &QPushButton::clicked, this, [this] {
            // The last entry is the topic on show. With 3, 7, 12 in the history, Back drops 12 and
            // shows 7 without recording it again.
            if (m_history.size() > 1) {
                m_history.removeLast();
                showTopic(m_history.last(), false);
            }
        });
    }

    QString helpFile() const { return m_helpFile; }

    // Records the context before trying to show it, so a missing topic also gets a place in the
    // history and Back can leave it. Asking again for the context on show adds nothing.
    void showTopic(int context, bool remember)
    {
        if (remember && (m_history.isEmpty() || m_history.last() != context))
            m_history.append(context);
        m_backButton->setEnabled(m_history.size() > 1);
        if (!m_loaded) {
            setWindowTitle(QStringLiteral("Help"));
            showMessage(QStringLiteral("Cannot open the help file %1.").arg(m_helpFile.isEmpty()
                ? QStringLiteral("(none)") : m_helpFile));
            return;
        }
        setWindowTitle(m_title.isEmpty() ? QStringLiteral("Help") : m_title);
        const HelpTopic *topic = m_document.topic(context);
        if (!topic) {
            showMessage(QStringLiteral("The help file %1 has no topic for context %2.")
                            .arg(m_helpFile).arg(context));
            return;
        }
        HelpDocument::render(*topic, *m_text->document());
        // A new topic reads from its top, as a new page does.
        m_text->moveCursor(QTextCursor::Start);
    }

private:
    void showMessage(const QString &message)
    {
        // The message can carry a file path; escaping keeps characters such as & or < from being
        // read as markup.
        m_text->setHtml(QStringLiteral("<h2>Help</h2><p>%1</p>").arg(message.toHtmlEscaped()));
    }

    // A contents file that cannot be read is no error: the tree stays empty and the title falls
    // back to "Help".
    void loadContents()
    {
        QString text;
        if (!readText(contentsPathOf(m_helpFile), &text))
            return;
        const HelpContents contents = HelpContents::parse(text);
        m_title = contents.title;
        QList<QTreeWidgetItem *> open; // the innermost book at each level
        for (const HelpContentsEntry &entry : contents.entries) {
            const int level = std::max(1, entry.level);
            // Closes books until at most level - 1 remain, leaving the parent at the end of the
            // list. After "1 Basics" and "2 Printing=12", a further "1 Files" closes Basics and
            // starts at the top.
            while (open.size() > level - 1)
                open.removeLast();
            auto *item = open.isEmpty() ? new QTreeWidgetItem(m_contents)
                                        : new QTreeWidgetItem(open.last());
            item->setText(0, entry.title);
            item->setData(0, Qt::UserRole, entry.context);
            if (entry.context == 0)
                open.append(item);
        }
        m_contents->expandAll();
    }

    QString m_helpFile;
    QString m_title;
    bool m_loaded = false;
    HelpDocument m_document;
    QList<int> m_history;
    QTreeWidget *m_contents;
    QTextBrowser *m_text;
    QPushButton *m_backButton;
};

QPointer<HelpWindow> g_viewer;
} // namespace

void showHelp(QWidget *owner, const QString &helpFileWindowsPath, int context)
{
    if (g_helpHook) {
        g_helpHook(helpFileWindowsPath, context);
        return;
    }
    // A modal window blocks every window but its own: the viewer must belong to it.
    QWidget *parent = QApplication::activeModalWidget();
    if (!parent)
        parent = owner ? owner->window() : QApplication::activeWindow();
    // The viewer is kept only for the same parent and the same path, compared with case.
    if (g_viewer && (g_viewer->parentWidget() != parent || g_viewer->helpFile() != helpFileWindowsPath)) {
        g_viewer->close();
        // close() only schedules the deletion; deleting here empties g_viewer at once, so the next
        // test builds a new window.
        delete g_viewer;
    }
    if (!g_viewer) {
        g_viewer = new HelpWindow(parent, helpFileWindowsPath);
        // Placed, not left to the window manager, which may put it partly off the screen.
        common::CenterForm(g_viewer);
    }
    g_viewer->showTopic(context, true);
    g_viewer->show();
    g_viewer->raise();
    g_viewer->activateWindow();
}

void setHelpHook(std::function<void(const QString &, int)> hook) { g_helpHook = std::move(hook); }

} // namespace toolkit
