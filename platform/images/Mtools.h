#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QList>

// Debian's mtools, the tools that read and write a FAT volume inside an image file
// without mounting it. Each is started with an argument vector (a shell only to run several
// in one child, every name among its arguments and none in its script), with standard
// input from /dev/null (so a question ends the tool instead of waiting), with a session
// of its own (no terminal to ask on), a configuration of its own that no user file
// changes, and in a UTF-8 locale so that long names come and go as UTF-8.
namespace platform {

// One tool of a sequence: it runs when the first `needs` steps of the sequence all
// succeeded (0: always).
struct ToolStep {
    QString tool;
    QStringList arguments;
    int needs = 0;
};

// What one step did: its errno (0 when it succeeded, -1 when it did not run) and its
// standard output.
struct ToolResult {
    int error = -1;
    QByteArray output;
    QString said; // what a step that failed wrote on its standard error
};

class Mtools {
public:
    // The volume at offset bytes into the image file; each tool inherits lifeLine, when
    // given, so that what serves the image stays while the tool works.
    Mtools(const QString &imageFile, qint64 offset, int lifeLine = -1);

    // Runs one tool ("mdir", "mcopy", ...) on the volume: 0, or the errno its message
    // tells of (ENOENT "not found", ENOSPC "Disk full", ...; EIO for the rest). Its
    // standard output comes in *output when asked for; a tool that has given
    // outputLimit bytes is stopped there (a read of a file's first bytes).
    int run(const QString &tool, const QStringList &arguments, QByteArray *output = nullptr,
            qint64 outputLimit = -1) const;

    // Runs a sequence of tools in one child of their own, every name among its arguments
    // and none in its script; the sequence runs to its end even when this process is
    // killed meanwhile. 0 when the child ran to its end, with each step's result in
    // *results; else the errno, with what is known of the steps.
    int runSequence(const QList<ToolStep> &steps, QList<ToolResult> *results) const;

    // A path of the volume as mtools takes it: "::/A/B" with every character that
    // mtools reads as a wildcard escaped; lastIsName leaves the last component as it
    // stands, for the tools that take it as a new name and never as a pattern.
    static QString path(const QString &drivePath, bool lastIsName = false);

    // How many children this process has started for tools so far, a sequence one.
    static quint64 started();

    // What the last tool that failed said, in its own words ("init: non DOS media"), or
    // why it did not run; "" once forgotten.
    QString said() const { return m_said; }
    void forgetSaid() const { m_said.clear(); }

private:
    int execute(const QString &program, const QStringList &arguments, QByteArray *output, qint64 outputLimit,
                QByteArray *errors = nullptr) const;
    QString m_image;
    int m_lifeLine;
    mutable QString m_said;
};

// The errno a tool's messages tell of.
int errnoOfMtoolsMessage(const QByteArray &message);

} // namespace platform
