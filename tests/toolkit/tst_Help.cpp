/*
 * Covers help from text to window: parsing topics and contents, rendering a topic, checking what
 * the program's own help says, and driving the viewer. The parser and renderer tests use strings
 * written here, while the program help tests read the files in the source tree's data folder. The
 * viewer tests copy those same files to drive C of a HelpMachine and open them by Windows path.
 * They find the viewer by object name among the top-level windows, and cleanup deletes one left
 * open so that the next test starts without it.
 */
#include "tests/support/ClassicTestMain.h"
#include "tests/support/TestMachine.h"
#include "toolkit/Form.h"
#include "toolkit/HelpFile.h"
#include "toolkit/HelpViewer.h"
#include "toolkit/Modal.h"
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextList>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Reads from the source folder compiled in through BOOTCUR_SOURCE_DIR. A file that cannot be
// opened gives a null string, and the callers then fail on the topics they do not find.
QString sourceFile(const QString &name)
{
    QFile file(QStringLiteral(BOOTCUR_SOURCE_DIR "/data/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Hidden viewers are passed over, so null means that none is on screen. The loop in cleanup ends
// on that null.
QWidget *openViewer()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("HelpViewer") && widget->isVisible())
            return widget;
    return nullptr;
}

// Gives an empty string when no viewer is open, so a check on the text fails instead of reading
// through a null pointer.
QString shownText()
{
    QWidget *viewer = openViewer();
    return viewer ? viewer->findChild<QTextBrowser *>(QStringLiteral("HelpText"))->toPlainText() : QString();
}

// A program folder on drive C holding the help file and its contents.
struct HelpMachine {
    // The files are written before the machine is opened. The result is kept in opened for the
    // test to verify, since a QVERIFY in here would leave only the constructor.
    HelpMachine()
    {
        machine.makeDrive('C');
        machine.writeFile(QStringLiteral("C/BOOTCUR/bootcur.hlp"), sourceFile(QStringLiteral("bootcur.hlp")).toUtf8());
        machine.writeFile(QStringLiteral("C/BOOTCUR/bootcur.cnt"), sourceFile(QStringLiteral("bootcur.cnt")).toUtf8());
        opened = machine.open();
    }
    TestMachine machine;
    bool opened = false;
};

// The Windows name of the file HelpMachine writes as C/BOOTCUR/bootcur.hlp; the two must change
// together.
const QString helpPath = QStringLiteral("C:\\BOOTCUR\\bootcur.hlp");

// A developer can look at the viewer: BOOTCUR_LOOK_DIR=<folder> saves it there.
void saveLook(QWidget *viewer, const QString &name)
{
    const QString folder = qEnvironmentVariable("BOOTCUR_LOOK_DIR");
    if (folder.isEmpty())
        return;
    // Missing parent folders are created as well, and a folder that is already there is no error.
    QDir().mkpath(folder);
    viewer->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
} // namespace

class HelpTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void parsesTopicsByContext();
    void rendersTheMarkdownSubset_data();
    void rendersTheMarkdownSubset();
    void parsesTheContents();
    void programHelpHasItsTopicsAndEveryLinkResolves();
    void programHelpDescribesTheWindows_data();
    void programHelpDescribesTheWindows();
    void viewerOpensAtTheContextAndFollowsLinks();
    void viewerSaysWhatIsMissing_data();
    void viewerSaysWhatIsMissing();
    void viewerBelongsToTheModalWindow();
};

// QtTest calls this slot after each test, and after each row of a test with data. A viewer opened
// without an owner has no parent to delete it and would otherwise be found by the next row.
void HelpTest::cleanup()
{
    // Deleted at once, because with deleteLater the viewer would stay visible, openViewer would
    // return it again, and the loop would not end.
    while (QWidget *viewer = openViewer())
        delete viewer;
}

void HelpTest::parsesTopicsByContext()
{
    const toolkit::HelpDocument document = toolkit::HelpDocument::parse(QStringLiteral(
        "Notes before the first topic\r\n#7is no topic: no space\n"
        "#16 Main window\r\nFirst line.\r\n\r\n#x is text\r\n"
        "#12 Logo manager\n  Body.  \n#16 Second main window\nIgnored.\n"));
    // The numbers 16 and 12 remain. Text ahead of the first topic is dropped, #7is lacks the space
    // that makes a heading, and the second #16 loses to the first, together with its text.
    QCOMPARE(document.topics().size(), 2);
    const toolkit::HelpTopic *main = document.topic(16);
    QVERIFY(main);
    QCOMPARE(main->title, QStringLiteral("Main window"));
    // Line ends become plain newlines and the blank lines around the body go, while the one inside
    // it stays. #x has no number, so it is ordinary text and does not end the topic.
    QCOMPARE(main->body, QStringLiteral("First line.\n\n#x is text"));
    QCOMPARE(document.topic(12)->body, QStringLiteral("Body."));
    QVERIFY(!document.topic(7));
    QVERIFY(!document.topic(99));
}

// What the rendered topic shows: each block's text, how it is set ("p", "h1".."h6", "ul",
// "ol"), and the runs of its text that are bold, code or links.
QStringList renderedBlocks(const QString &body)
{
    QTextDocument document;
    // The ampersand in the title checks that a title is shown as text and not read as markup. The
    // context number plays no part in the result.
    toolkit::HelpDocument::render({5, QStringLiteral("Title & more"), body}, document);
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString kind = QStringLiteral("p");
        // Headings are recognised first, then list items, and whatever is left counts as a
        // paragraph.
        if (block.blockFormat().headingLevel() > 0)
            kind = QStringLiteral("h") + QString::number(block.blockFormat().headingLevel());
        else if (block.textList())
            kind = block.textList()->format().style() == QTextListFormat::ListDecimal ? QStringLiteral("ol")
                                                                                       : QStringLiteral("ul");
        // The whole text comes first and the marks are appended after it, so a bold Exit in a
        // paragraph reads: p Exit saves bootcur.ini [bold Exit] [code bootcur.ini].
        QString text = kind + QLatin1Char(' ') + block.text();
        for (auto run = block.begin(); !run.atEnd(); ++run) {
            const QTextCharFormat format = run.fragment().charFormat();
            const QString piece = run.fragment().text();
            // A run gets one mark at most: link before code before bold. Bold is marked only in
            // paragraphs, so the weight of a heading's own letters does not appear in its entry.
            if (format.isAnchor())
                text += QStringLiteral(" [link ") + format.anchorHref() + QLatin1Char(' ') + piece + QLatin1Char(']');
            else if (format.fontFixedPitch())
                text += QStringLiteral(" [code ") + piece + QLatin1Char(']');
            else if (format.fontWeight() >= QFont::Bold && kind == QLatin1String("p"))
                text += QStringLiteral(" [bold ") + piece + QLatin1Char(']');
        }
        blocks << text;
    }
    return blocks;
}

void HelpTest::rendersTheMarkdownSubset_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("blocks");
    QTest::newRow("paragraphs joined and split") << "one\ntwo\n\nthree" << QStringList{"p one two", "p three"};
    QTest::newRow("bold and code") << "**Exit** saves `bootcur.ini`"
                                   << QStringList{"p Exit saves bootcur.ini [bold Exit] [code bootcur.ini]"};
    // An indented line continues the item above it and is joined with a space; a blank line ends
    // the list, so the last line is a paragraph again.
    QTest::newRow("bullet list with a wrapped item")
        << "- one\n  goes on\n- two\n\nafter" << QStringList{"ul one goes on", "ul two", "p after"};
    QTest::newRow("numbered list") << "1. first\n2. second" << QStringList{"ol first", "ol second"};
    QTest::newRow("heading") << "## The buttons\ntext" << QStringList{"h2 The buttons", "p text"};
    QTest::newRow("link") << "see [the manager](#12)."
                          << QStringList{"p see the manager. [link #12 the manager]"};
    // Unescaped, the angle brackets would be taken for a tag and disappear. A lone asterisk opens
    // no bold run.
    QTest::newRow("markup in the text is text")
        << "<Don't know> & *.bmp" << QStringList{"p <Don't know> & *.bmp"};
}

void HelpTest::rendersTheMarkdownSubset()
{
    QFETCH(QString, body);
    QFETCH(QStringList, blocks);
    const QStringList rendered = renderedBlocks(body);
    // Must come before first(), which may not be called on an empty list.
    QVERIFY2(!rendered.isEmpty(), "nothing rendered");
    // The title heads the topic.
    QCOMPARE(rendered.first(), QStringLiteral("h1 Title & more"));
    // The title block is skipped, so the rows describe the body alone.
    QCOMPARE(rendered.mid(1), blocks);
}

void HelpTest::parsesTheContents()
{
    const toolkit::HelpContents contents = toolkit::HelpContents::parse(QStringLiteral(
        ":Base bootcur.hlp\r\n:Title Bootcurator Help\r\n1 Bootcurator\r\n2 The main window=16\r\n"
        "2 Broken=\r\nnot an entry\r\n1 Setting up\r\n"));
    QCOMPARE(contents.title, QStringLiteral("Bootcurator Help"));
    // Five lines do not start an entry or are incomplete as one would expect only of three kinds:
    // the two with a colon set properties, Broken has an equals sign without a number, and one
    // line has no level.
    QCOMPARE(contents.entries.size(), 3);
    QCOMPARE(contents.entries[0].title, QStringLiteral("Bootcurator"));
    // An entry without an equals sign is a heading with no topic behind it, and 0 stands for that.
    QCOMPARE(contents.entries[0].context, 0);
    QCOMPARE(contents.entries[1].level, 2);
    QCOMPARE(contents.entries[1].title, QStringLiteral("The main window"));
    QCOMPARE(contents.entries[1].context, 16);
    QCOMPARE(contents.entries[2].title, QStringLiteral("Setting up"));
}

void HelpTest::programHelpHasItsTopicsAndEveryLinkResolves()
{
    const toolkit::HelpDocument document = toolkit::HelpDocument::parse(sourceFile(QStringLiteral("bootcur.hlp")));
    for (int context : {1, 12, 16, 20, 21, 22})
        QVERIFY2(document.topic(context), qPrintable(QString::number(context)));
    QSet<int> seen;
    for (const toolkit::HelpTopic &topic : document.topics()) {
        QVERIFY2(!seen.contains(topic.context), qPrintable(QString::number(topic.context)));
        seen.insert(topic.context);
        // A link holds the context number of its target, so each one must be found in the same
        // document.
        for (int link : toolkit::HelpDocument::links(topic))
            QVERIFY2(document.topic(link), qPrintable(QStringLiteral("#%1 links to #%2").arg(topic.context).arg(link)));
    }
    const toolkit::HelpContents contents = toolkit::HelpContents::parse(sourceFile(QStringLiteral("bootcur.cnt")));
    QVERIFY(!contents.title.isEmpty());
    // Holds the topics named in the contents; headings with context 0 are left out. Comparing it
    // with seen works both ways: a topic absent from the contents fails, and listing one twice
    // does no harm.
    QSet<int> listed;
    for (const toolkit::HelpContentsEntry &entry : contents.entries)
        if (entry.context != 0) {
            QVERIFY2(document.topic(entry.context), qPrintable(entry.title));
            listed.insert(entry.context);
        }
    // Every topic can be reached from the contents.
    QCOMPARE(listed, seen);
}

void HelpTest::programHelpDescribesTheWindows_data()
{
    QTest::addColumn<int>("context");
    // Pieces of text the topic must hold. A caption reworded in the help has to be reworded here
    // too.
    QTest::addColumn<QStringList>("mentions");
    QTest::newRow("main window") << 16 << QStringList{
        "Logo Manager...", "Set as default", "Refresh", "F5", "Help", "F1", "About...", "Exit",
        "Put the start up logo in", "Activate start up logo", "View Current Win95 setting",
        "Default Logo Set", "LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS", "Single logo", "Multi logo"};
    QTest::newRow("logo manager") << 12 << QStringList{
        "320 x 400 x 256", "None image selected", "Add", "Delete", "Only start up logo", "Complete set",
        "Default shutting down logos", "Save setting", "Name of the Logo set", "Action...",
        "Create new set", "Update set", "Delete set", "Close", "F5"};
    QTest::newRow("real drive") << 20 << QStringList{
        "BOOTCUR_MACHINE", "machine.ini", "[Drives]", "D=/media/win95-d", "[Types]", "removable",
        "cdrom", "[Programs]", "pbrush.exe"};
    QTest::newRow("random mode") << 21 << QStringList{"/random", "Randomly change logos"};
    QTest::newRow("start-up logo switch") << 22 << QStringList{"MSDOS.SYS", "Logo=1", "Logo=0"};
    QTest::newRow("logo tool") << 26 << QStringList{
        "logotool view", "logotool check", "logotool convert", "--fit", "--fill", "--bar",
        "--animate-from", "Esc", "compressed", "top-down", "truncated pixel data", "no animated range"};
}

void HelpTest::programHelpDescribesTheWindows()
{
    QFETCH(int, context);
    QFETCH(QStringList, mentions);
    const toolkit::HelpDocument document = toolkit::HelpDocument::parse(sourceFile(QStringLiteral("bootcur.hlp")));
    const toolkit::HelpTopic *topic = document.topic(context);
    // Stops a row whose topic does not exist before the pointer is used below.
    QVERIFY(topic);
    // The search runs on the body as written, before rendering, and respects case. A phrase split
    // by a line break or by markup would therefore not be found.
    for (const QString &mention : mentions)
        QVERIFY2(topic->body.contains(mention), qPrintable(mention));
}

void HelpTest::viewerOpensAtTheContextAndFollowsLinks()
{
    HelpMachine machine;
    QVERIFY(machine.opened);
    toolkit::Form owner;
    owner.show();
    toolkit::showHelp(&owner, helpPath, 16);
    QWidget *viewer = openViewer();
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Bootcurator Help"));
    // The title is rendered as the first block, so the start of the text tells which topic is
    // shown.
    QVERIFY(shownText().startsWith(QStringLiteral("The main window")));
    saveLook(viewer, QStringLiteral("help-main-window"));

    // The contents list from the .cnt file.
    auto *contents = viewer->findChild<QTreeWidget *>(QStringLiteral("HelpContents"));
    QCOMPARE(contents->topLevelItemCount(), 3);
    // These positions follow the order of entries in bootcur.cnt: third entry under the first
    // heading here, first entry under the third heading below. Reordering that file means changing
    // them.
    QCOMPARE(contents->topLevelItem(0)->child(2)->text(0), QStringLiteral("The Logo Manager"));
    // Emitting the signal does what activating the entry would, without depending on where the row
    // is drawn.
    emit contents->itemActivated(contents->topLevelItem(2)->child(0), 0);
    QVERIFY(shownText().startsWith(QStringLiteral("Using a real Windows 95 drive")));

    auto *text = viewer->findChild<QTextBrowser *>(QStringLiteral("HelpText"));
    // The address has the same form as a rendered link: a hash and the context number. The viewer
    // has now shown 16, 20 and 21, so Back must return to 20.
    emit text->anchorClicked(QUrl(QStringLiteral("#21")));
    QVERIFY(shownText().startsWith(QStringLiteral("Random mode")));
    QPushButton *back = nullptr;
    // The button is found by its caption, which includes the ampersand that marks its access key.
    for (QPushButton *button : viewer->findChildren<QPushButton *>())
        if (button->text() == QLatin1String("&Back"))
            back = button;
    QVERIFY(back);
    back->click();
    QVERIFY(shownText().startsWith(QStringLiteral("Using a real Windows 95 drive")));

    // Asking again reuses the one viewer.
    showHelp(&owner, helpPath, 12);
    QCOMPARE(openViewer(), viewer);
    QVERIFY(shownText().startsWith(QStringLiteral("The Logo Manager")));
    saveLook(viewer, QStringLiteral("help-logo-manager"));
}

void HelpTest::viewerSaysWhatIsMissing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("context");
    // Matched as a part of the shown text, so the wording around it is free to change.
    QTest::addColumn<QString>("message");
    QTest::newRow("no such topic") << helpPath << 99 << "has no topic for context 99";
    QTest::newRow("no such file") << "C:\\BOOTCUR\\missing.hlp" << 16 << "Cannot open the help file C:\\BOOTCUR\\missing.hlp";
    QTest::newRow("no file named") << "" << 16 << "Cannot open the help file";
    // This folder exists, because HelpMachine puts its files there; the row checks a path that is
    // present but cannot be read as a file.
    QTest::newRow("a folder") << "C:\\BOOTCUR" << 16 << "Cannot open the help file";
}

void HelpTest::viewerSaysWhatIsMissing()
{
    QFETCH(QString, file);
    QFETCH(int, context);
    QFETCH(QString, message);
    HelpMachine machine;
    QVERIFY(machine.opened);
    toolkit::showHelp(nullptr, file, context);
    // A failed request still opens the viewer, which carries the message itself.
    QVERIFY(openViewer());
    QVERIFY2(shownText().contains(message), qPrintable(shownText()));
}

void HelpTest::viewerBelongsToTheModalWindow()
{
    HelpMachine machine;
    QVERIFY(machine.opened);
    toolkit::Form main;
    // The two forms have different contexts, so the topic shown reveals which of them answered F1.
    main.setHelpContext(16);
    main.show();
    toolkit::Form manager(&main);
    manager.setHelpContext(12);
    toolkit::Form::setHelpFile(helpPath);
    // Filled in while the modal window is open and compared after it has closed, since by then the
    // viewer may no longer be there to ask.
    QWidget *owner = nullptr;
    QString shown;
    // runModal does not return until the window closes, so the steps are queued beforehand and run
    // once its event loop turns.
    QTimer::singleShot(0, this, [&] {
        // F1 in the modal manager: its viewer must take input, so it belongs to the manager.
        QTest::keyClick(&manager, Qt::Key_F1);
        if (QWidget *viewer = openViewer()) {
            owner = viewer->parentWidget();
            shown = shownText();
        }
        // Ends the modal run, so that runModal returns and the comparisons below are reached.
        manager.close();
    });
    // With the manager as its context, this timer is dropped if the manager is destroyed before
    // the five seconds are up.
    QTimer::singleShot(5000, &manager, &QWidget::hide); // never block the run
    toolkit::runModal(&manager);
    QCOMPARE(owner, &manager);
    QVERIFY(shown.startsWith(QStringLiteral("The Logo Manager")));
}

BOOTCUR_CLASSIC_TEST_MAIN(HelpTest)
#include "tst_Help.moc"
