/*
 * Reads a pack, which is a folder, an archive or a single file, into a list of entries held in
 * memory, under limits on entry size, total size, entry count and nesting. readPack starts from a
 * host path and readPackBytes from bytes; both set up one Reader, whose readFolder and readArchive
 * hand each file's bytes to take. That stores them as an entry or, for an archive, calls
 * readArchive again one layer deeper. The Reader's counters run across all layers. A skip or
 * refusal loses one entry, while a stop ends the whole pack, so callers test stopped() after each
 * take.
 */
#include "core/PackReading.h"
#include "platform/vocabulary/CodePage437.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

// archive_read_free closes the reader too, so an early return needs no clean-up of its own.
struct ArchiveDeleter {
    void operator()(archive *reader) const { archive_read_free(reader); }
};
using Archive = std::unique_ptr<archive, ArchiveDeleter>;

// The kinds of archive logo packs come in, and the compressions of a tar. Only formats
// read from the archive's own bytes: mtree would open host files its text names.
Archive newReader()
{
    Archive reader(archive_read_new());
    archive *a = reader.get();
    archive_read_support_format_zip(a);
    archive_read_support_format_7zip(a);
    archive_read_support_format_cab(a);
    archive_read_support_format_lha(a);
    archive_read_support_format_tar(a);
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_xz(a);
    archive_read_support_filter_compress(a);
    // A name the archive does not mark as UTF-8 was written by DOS or old Windows.
    for (const char *format : {"zip", "cab", "lha", "tar", "rar"})
        archive_read_set_format_option(a, format, "hdrcharset", "CP437");
    return reader;
}

// libarchive converts names into the locale's characters: UTF-8 while a pack is read,
// whatever the user's locale, so that every name arrives whole.
class Utf8Names {
public:
    // uselocale changes this thread only, and LC_CTYPE alone is replaced. If the locale cannot be
    // made nothing is switched, and the destructor does nothing either.
    Utf8Names()
        : m_locale(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0)))
        , m_previous(m_locale != locale_t(0) ? uselocale(m_locale) : locale_t(0))
    {
    }
    // The old locale comes back before the new one is freed, as a locale in use must not be freed.
    ~Utf8Names()
    {
        if (m_locale != locale_t(0)) {
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    // A copy would restore and free the same locale a second time.
    Utf8Names(const Utf8Names &) = delete;
    Utf8Names &operator=(const Utf8Names &) = delete;

private:
    // Declared before m_previous, because members are initialised in this order and m_previous is
    // worked out from m_locale.
    locale_t m_locale;
    locale_t m_previous;
};

// Falls back to the raw bytes, read as code page 437, when the name has no UTF-8 form. With
// neither it gives an empty path, which readArchive refuses as an entry without a name.
QString entryPath(archive_entry *entry)
{
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char *raw = archive_entry_pathname(entry))
        return platform::fromCodePage437(QByteArray(raw));
    return QString();
}

// A name as the list may print it: no control character reaches the terminal.
QString printable(const QString &text)
{
    // A copy for showing only: folders and names are taken from the unchanged path.
    QString shown = text;
    for (QChar &c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    return shown;
}

QString withoutExtension(const QString &name)
{
    // Only the last ending goes, so "BJ.tar.gz" gives "BJ.tar"; a name such as ".bmp", with its
    // only dot in front, stays whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// Goes by the first bytes of BMP, PNG, JPEG and GIF. Asked before isArchive, it saves trying
// libarchive on each picture and keeps a picture with an archive behind its pixels a picture.
bool looksLikePicture(const QByteArray &bytes)
{
    return bytes.startsWith("BM") || bytes.startsWith("\x89PNG") || bytes.startsWith("\xff\xd8")
        || bytes.startsWith("GIF8");
}

// One Reader serves a whole pack, inner archives included, so the limits on entries and bytes hold
// for the sum and not for each archive anew.
class Reader {
public:
    Reader(const PackLimits &limits, PackContents *contents) : m_limits(limits), m_contents(contents) {}

    // The entries of one archive; layer counts the archives around them, this one too.
    // baseName names the entries that lie in no folder of it (an inner archive's name).
    void readArchive(archive *a, const QString &label, const QString &folder, int layer,
                     const QString &baseName = QString());
    void readFolder(const QString &hostFolder);
    // An entry's bytes, read whole: a picture, another archive, or anything else.
    void take(const QString &where, const QString &folder, const QString &folderName, const QString &name,
              QByteArray bytes, int layer);
    bool stopped() const { return m_contents->stopped(); }
    // The first reason stays: a stop inside an inner archive is not overwritten by one further
    // out.
    void stop(const QString &where, const QString &why)
    {
        if (!stopped()) {
            m_contents->stoppedWhere = where;
            m_contents->stoppedWhy = why;
        }
    }
    void skip(const QString &where, const QString &why) { m_contents->skipped.push_back({where, why, false}); }
    void refuse(const QString &where, const QString &why) { m_contents->skipped.push_back({where, why, true}); }
    // One more entry of the pack; false (and the pack stopped) past the limit.
    bool count(const QString &where)
    {
        // With a limit of 3 the third entry passes and the fourth stops the pack.
        if (++m_entries <= m_limits.entries)
            return true;
        stop(where, QStringLiteral("the pack has more than %1 entries").arg(m_limits.entries));
        return false;
    }

private:
    // Reads the current entry's data: at most the entry limit is kept, and everything
    // read, kept or not, counts towards the pack's limit. False when the pack stopped.
    bool readData(archive *a, const QString &where, QByteArray *bytes, bool *tooLarge);

    PackLimits m_limits;
    PackContents *m_contents;
    int m_entries = 0;
    qint64 m_read = 0;
};

// Returns true with *tooLarge set for an entry past its limit: the archive stays readable and the
// caller goes on with the next entry.
bool Reader::readData(archive *a, const QString &where, QByteArray *bytes, bool *tooLarge)
{
    *tooLarge = false;
    char buffer[64 * 1024];
    for (;;) {
        const la_ssize_t got = archive_read_data(a, buffer, sizeof buffer);
        if (got == 0)
            return true;
        // The error is reported at this entry and stops the pack; what was read of the entry is
        // dropped by the caller.
        if (got < 0) {
            const char *error = archive_error_string(a);
            stop(where, QStringLiteral("the archive is damaged or cut short here (%1)")
                            .arg(error ? QString::fromUtf8(error) : QStringLiteral("unreadable")));
            return false;
        }
        // Counted before anything is dropped, so entries too large to keep still use up the pack's
        // limit. A small archive can unpack to a great deal.
        m_read += got;
        if (m_read > m_limits.packBytes) {
            stop(where, QStringLiteral("the pack holds more than %1 MiB").arg(m_limits.packBytes / (1024 * 1024)));
            return false;
        }
        // What lies beyond the entry's limit is read only to be counted, never kept: the
        // size an archive states may lie.
        if (!*tooLarge && bytes->size() + got > m_limits.entryBytes) {
            *tooLarge = true;
            // Gives the memory back at once; *tooLarge stays set, so later pieces are not
            // appended. With a limit of 1 MiB, sixteen full buffers fit and the next byte brings
            // this about.
            bytes->clear();
        }
        if (!*tooLarge)
            bytes->append(buffer, got);
    }
}

void Reader::readArchive(archive *a, const QString &label, const QString &folder, int layer, const QString &baseName)
{
    // Owned by the archive reader and used again for the next header, so whatever must last is
    // copied out of it.
    archive_entry *entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(a, &entry);
        if (status == ARCHIVE_EOF)
            return;
        // A warning still gives a usable header. Any other status stops the pack, as the reader
        // cannot be relied on to find the next entry.
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            const char *error = archive_error_string(a);
            stop(label, QStringLiteral("the archive is damaged or cut short (%1)")
                            .arg(error ? QString::fromUtf8(error) : QStringLiteral("unreadable")));
            return;
        }
        const QString path = entryPath(entry);
        const QString where = label + QStringLiteral(": ") + printable(path);
        // Counted before the type is looked at, so folders, links and refused entries use up the
        // limit too.
        if (!count(where))
            return;
        const mode_t type = archive_entry_filetype(entry);
        // Folders need no entry of their own: files are grouped by the path in their names.
        if (type == AE_IFDIR)
            continue;
        // The hard link is asked for separately and before the test for a regular file, since such
        // an entry can carry a regular file's type.
        if (type == AE_IFLNK || archive_entry_hardlink(entry) != nullptr) {
            refuse(where, QStringLiteral("a link, not a file"));
            continue;
        }
        if (type != AE_IFREG) {
            refuse(where, QStringLiteral("a device or special file, not a file"));
            continue;
        }
        // Asked before any data is read: a failed read would stop the whole pack, while this loses
        // one entry.
        if (archive_entry_is_encrypted(entry)) {
            refuse(where, QStringLiteral("encrypted: a pack with a password cannot be read"));
            continue;
        }
        // Archives made on Windows may hold backslashes. With both kinds turned into one, the
        // tests below see every folder in the name, and "\\server\x" begins with a slash as well.
        QString normalized = path;
        normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (normalized.startsWith(QLatin1Char('/'))
            || (normalized.size() >= 2 && normalized.at(1) == QLatin1Char(':'))) {
            refuse(where, QStringLiteral("its name is absolute, a path outside the archive"));
            continue;
        }
        // Parts are compared whole, so "a..b" passes while "a/../b" is refused. Empty parts and
        // "." go first: "BJ//./logo.sys" becomes "BJ" and "logo.sys".
        QStringList parts = normalized.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        parts.removeAll(QStringLiteral("."));
        if (parts.contains(QStringLiteral(".."))) {
            refuse(where, QStringLiteral("its name climbs out of the archive (..)"));
            continue;
        }
        // Reached by an empty name, and by one such as "./".
        if (parts.isEmpty()) {
            refuse(where, QStringLiteral("an entry without a name"));
            continue;
        }
        QByteArray bytes;
        bool tooLarge = false;
        // readData has stopped the pack already and noted why.
        if (!readData(a, where, &bytes, &tooLarge))
            return;
        if (tooLarge) {
            skip(where, QStringLiteral("larger than %1 MiB: no logo is").arg(m_limits.entryBytes / (1024 * 1024)));
            continue;
        }
        // Taken off first, so that parts holds folders only from here on. "BJ/e1/logo.sys" gives
        // the name "logo.sys", the folder name "e1" and the folder "/BJ/e1".
        const QString name = parts.takeLast();
        const QString folderName = parts.isEmpty() ? baseName : parts.last();
        take(where, folder + QLatin1Char('/') + parts.join(QLatin1Char('/')), folderName, name, std::move(bytes),
             layer);
        // take may have read an inner archive that stopped the pack, and then this outer one must
        // end too.
        if (stopped())
            return;
    }
}

void Reader::take(const QString &where, const QString &folder, const QString &folderName, const QString &name,
                  QByteArray bytes, int layer)
{
    if (!looksLikePicture(bytes) && isArchive(bytes)) {
        // The entries of an outermost archive come with layer 1. With a limit of 2, an archive
        // among them is opened and one inside that is refused. Files of a host folder come with
        // layer 0, so an archive lying there counts as outermost.
        if (layer >= m_limits.archiveLayers) {
            refuse(where, QStringLiteral("an archive inside an archive inside the pack: only one archive "
                                       "inside another is read"));
            return;
        }
        Archive inner = newReader();
        // libarchive reads from this memory without copying it, so bytes must stay unchanged until
        // inner is gone.
        if (archive_read_open_memory(inner.get(), bytes.constData(), size_t(bytes.size())) != ARCHIVE_OK) {
            refuse(where, QStringLiteral("an archive that does not open"));
            return;
        }
        // The bar keeps an archive's entries apart from those of a folder with the same name:
        // "e1.zip" in "/BJ" gives "/BJ|e1.zip". Its name without the ending, "e1", serves entries
        // that lie in no folder of it.
        readArchive(inner.get(), where, folder + QLatin1Char('|') + name, layer + 1, withoutExtension(name));
        return;
    }
    PackEntry entry;
    entry.where = where;
    entry.folder = folder;
    entry.folderName = folderName;
    entry.name = name;
    entry.bytes = std::move(bytes);
    m_contents->entries.push_back(std::move(entry));
}

// Reads at most limit + 1 bytes of a regular host file, opened without following a link
// and never waiting on a pipe. False with *why when it cannot be read.
bool readHostFile(const QString &path, qint64 limit, QByteArray *bytes, bool *tooLarge, QString *why)
{
    // O_NOFOLLOW looks at the last part of the path only; links among the folders above it are
    // followed.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = QStringLiteral("cannot be read (%1)").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    struct stat status {};
    // Asks the open descriptor and not the path, so the answer is about the very file that will be
    // read.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        *why = QStringLiteral("not a regular file");
        return false;
    }
    *tooLarge = status.st_size > limit;
    // A file past the limit is not read at all, yet the function returns true: the caller has to
    // look at *tooLarge.
    if (!*tooLarge) {
        bytes->resize(qsizetype(status.st_size));
        qint64 done = 0;
        // read may give fewer bytes than asked for, so it is repeated until the stated size is
        // reached or nothing more comes.
        while (done < status.st_size) {
            const ssize_t got = ::read(fd, bytes->data() + done, size_t(status.st_size - done));
            if (got <= 0)
                break;
            done += got;
        }
        // Cuts the array to what came, as a file that shrank meanwhile would otherwise end in
        // bytes never read.
        bytes->resize(qsizetype(done));
    }
    ::close(fd);
    return true;
}

// Goes over the folder twice: first it gathers and counts the paths, then it reads the files in
// sorted order.
void Reader::readFolder(const QString &hostFolder)
{
    const QString root = QDir(hostFolder).absolutePath();
    // Sorted, so that the first of two pictures for one role is the same every time.
    QStringList files;
    // Hidden and System also bring in dot files, broken links and special files, so that they are
    // counted and get a line. Links to folders are listed but not entered.
    QDirIterator walk(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const QFileInfo info = walk.fileInfo();
        // Counting during the walk ends it at the limit, before a huge tree has been gathered.
        if (!count(m_contents->name + QStringLiteral(": ") + printable(QDir(root).relativeFilePath(path))))
            return;
        // A link to a folder is kept in the list, so that the loop below can refuse it by name.
        if (info.isDir() && !info.isSymLink())
            continue;
        files.append(path);
    }
    files.sort();
    for (const QString &path : files) {
        const QString relative = QDir(root).relativeFilePath(path);
        const QString where = m_contents->name + QStringLiteral(": ") + printable(relative);
        const QFileInfo info(path);
        if (info.isSymLink()) {
            refuse(where, QStringLiteral("a link, not a file"));
            continue;
        }
        QByteArray bytes;
        bool tooLarge = false;
        QString why;
        if (!readHostFile(path, m_limits.entryBytes, &bytes, &tooLarge, &why)) {
            refuse(where, why);
            continue;
        }
        if (tooLarge) {
            skip(where, QStringLiteral("larger than %1 MiB: no logo is").arg(m_limits.entryBytes / (1024 * 1024)));
            continue;
        }
        // An archive lying in the folder counts here with its own size and again, in readData,
        // with what it unpacks to.
        m_read += bytes.size();
        if (m_read > m_limits.packBytes) {
            stop(where, QStringLiteral("the pack holds more than %1 MiB").arg(m_limits.packBytes / (1024 * 1024)));
            return;
        }
        // "BJ/e1/logo.sys" gives the folder "BJ/e1" and the folder name "e1"; a file directly in
        // the pack's folder has both empty.
        QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        const QString name = parts.takeLast();
        take(where, parts.join(QLatin1Char('/')), parts.isEmpty() ? QString() : parts.last(), name,
             std::move(bytes), 0);
        if (stopped())
            return;
    }
}

// A pack that is one file: an archive, or a single entry.
void readFileBytes(Reader &reader, PackContents &contents, const QString &shownName, const QByteArray &bytes)
{
    if (!looksLikePicture(bytes) && isArchive(bytes)) {
        Archive a = newReader();
        if (archive_read_open_memory(a.get(), bytes.constData(), size_t(bytes.size())) != ARCHIVE_OK) {
            reader.stop(contents.name, QStringLiteral("the archive does not open"));
            return;
        }
        reader.readArchive(a.get(), shownName, QString(), 1);
        return;
    }
    reader.take(shownName, QString(), QString(), shownName, bytes, 0);
}

} // namespace

bool isArchive(const QByteArray &bytes)
{
    // May be nested inside that of readPack or readPackBytes: each one puts back the locale it
    // found.
    const Utf8Names names;
    Archive a = newReader();
    if (archive_read_open_memory(a.get(), bytes.constData(), size_t(bytes.size())) != ARCHIVE_OK)
        return false;
    archive_entry *entry = nullptr;
    // Opening is not enough: the first header must be readable as well. The end of the archive
    // counts too, so an archive without entries is still one.
    const int status = archive_read_next_header(a.get(), &entry);
    return status == ARCHIVE_OK || status == ARCHIVE_WARN || status == ARCHIVE_EOF;
}

PackContents readPackBytes(const QString &name, const QByteArray &bytes, const PackLimits &limits)
{
    const Utf8Names names;
    PackContents contents;
    contents.pack = name;
    // Cut at both kinds of separator, as the name may be a Windows path: "C:\PACKS\BJ.ZIP" gives
    // "BJ".
    contents.name = withoutExtension(name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1));
    Reader reader(limits, &contents);
    readFileBytes(reader, contents, contents.pack.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1),
                  bytes);
    return contents;
}

PackContents readPack(const QString &hostPath, const PackLimits &limits)
{
    const Utf8Names names;
    PackContents contents;
    contents.pack = hostPath;
    const QFileInfo info(hostPath);
    // cleanPath drops a slash at the end, so "/packs/BJ/" is shown as "BJ" and not as an empty
    // name.
    const QString shownName = QDir::cleanPath(info.absoluteFilePath()).section(QLatin1Char('/'), -1);
    // A folder keeps its dots: "logos1.2" is the whole name and ".2" no ending.
    contents.name = info.isDir() ? shownName : withoutExtension(shownName);
    Reader reader(limits, &contents);
    if (info.isDir()) {
        reader.readFolder(hostPath);
        return contents;
    }
    // An archive is read through its descriptor, piece by piece: only its entries count
    // towards the limits, not the archive's own size.
    const int fd = ::open(QFile::encodeName(hostPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        // errno is read before any other call can change it; a file that did open is described by
        // its kind instead.
        const QString why = fd < 0 ? QString::fromLocal8Bit(strerror(errno)) : QStringLiteral("not a regular file");
        if (fd >= 0)
            ::close(fd);
        reader.stop(hostPath, QStringLiteral("cannot be read (%1)").arg(why));
        return contents;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    Archive a = newReader();
    if (archive_read_open_fd(a.get(), fd, 64 * 1024) == ARCHIVE_OK) {
        reader.readArchive(a.get(), shownName, QString(), 1);
        // The reader goes before its descriptor is closed. archive_read_open_fd leaves closing to
        // the caller, hence the close on each way out.
        a.reset();
        ::close(fd);
        return contents;
    }
    a.reset();
    // No archive: one picture (or whatever it is), read whole up to the entry's limit.
    QByteArray bytes;
    bool tooLarge = false;
    QString why;
    ::close(fd);
    // Opens the file afresh by its path, since libarchive has already read from the first
    // descriptor while looking for a format.
    if (!readHostFile(hostPath, limits.entryBytes, &bytes, &tooLarge, &why))
        reader.stop(shownName, why);
    else if (tooLarge)
        reader.skip(shownName, QStringLiteral("neither an archive nor a picture of a logo's size"));
    else {
        // No pack surrounds the picture, so the host folder it lies in gives its folder and folder
        // name.
        contents.loose = true;
        reader.take(shownName, info.absolutePath(), info.absoluteDir().dirName(), shownName, std::move(bytes), 0);
    }
    return contents;
}

} // namespace core
