#include "platform/images/ImageDrive.h"
#include "platform/drives/Descriptor.h"
#include "platform/images/FatVolume.h"
#include "platform/images/ImageLock.h"
#include "platform/images/LostClusters.h"
#include "platform/images/MtoolsListing.h"
#include "platform/images/ScratchFile.h"
#include "platform/images/ServedImage.h"
#include "platform/vocabulary/Attributes.h"
#include "platform/vocabulary/WindowsNames.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtEndian>
#include <cerrno>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr unsigned settableAttributes = AttributeReadOnly | AttributeHidden | AttributeSystem | AttributeArchive;

QString folded(const QString &path) { return path.toCaseFolded(); }

QString parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

QString nameOf(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString joinedPath(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

// The 8.3 names a replace gives what it makes: its staging folder and the file in it.
bool isTemporaryName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^~BC[0-9A-Z]{5}\\.TMP$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

// A name that is its own 8.3 alias: capitals, at most eight and three characters.
bool isOwnAlias(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9_$~!#%&'(){}@^`-]{1,8}(\\.[A-Z0-9_$~!#%&'(){}@^`-]{1,3})?$"));
    return pattern.match(name).hasMatch();
}

// mattrib's switches that set exactly these attributes.
constexpr unsigned stagingAttributes = AttributeHidden | AttributeSystem;

} // namespace

ImageDrive::ImageDrive(const QString &imageFile, qint64 offset, std::shared_ptr<ImageLock> lock,
                       std::shared_ptr<ServedImage> served)
    : m_image(imageFile)
    , m_imageBytes(QFile::encodeName(imageFile))
    , m_offset(offset)
    , m_tools(imageFile, offset, served ? served->lifeLine() : -1)
    , m_lock(std::move(lock))
    , m_served(std::move(served))
{
    // A write torn when the image was last served leaves clusters no folder reaches.
    if (m_served && m_served->torn()) {
        const Descriptor view(::open(m_imageBytes.constData(), O_RDWR | O_CLOEXEC));
        if (view.fd() >= 0 && freeLostClusters(view.fd(), m_offset) >= 0 && ::fsync(view.fd()) == 0)
            m_served->reclaimed();
    }
    checkImage();
    // The factory checked the volume just now, under the lock this drive holds.
    m_volumeChecked = true;
    // What killed replaces left goes when the machine opens.
    Listing *root = nullptr;
    if ((m_lock || m_served) && folderListing(QString(), &root) == 0)
        removeLeftovers(root);
}

ImageDrive::~ImageDrive() = default;

void ImageDrive::checkImage()
{
    struct stat status {};
    ImageState now;
    if (::stat(m_imageBytes.constData(), &status) == 0) {
        now.modified = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
        now.changed = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
        now.size = status.st_size;
        now.device = status.st_dev;
        now.inode = status.st_ino;
    }
    if (now == m_state)
        return;
    m_state = now;
    ++m_epoch;
    // Someone else wrote the image: the volume is looked at again before a write.
    m_volumeChecked = false;
    m_listings.clear();
    m_generations.clear();
    m_contentKey.clear();
    m_content.clear();
}

int ImageDrive::wroteImage(int error)
{
    // What QEMU holds of a change reaches the image file before the next step; a flush
    // that fails (the helpers have gone) loses what was written since the last one.
    if (m_served) {
        if (const int flushed = m_served->flush(); error == 0)
            error = flushed != 0 ? EIO : 0;
    }
    struct stat status {};
    if (::stat(m_imageBytes.constData(), &status) != 0)
        return error;
    m_state.modified = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    m_state.changed = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    m_state.size = status.st_size;
    m_contentKey.clear();
    m_content.clear();
    return error;
}

bool ImageDrive::ready() const
{
    struct stat status {};
    return (m_lock || m_served) && ::stat(m_imageBytes.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

QString ImageDrive::hostPath(const QString &) const { return QString(); }

void ImageDrive::touched(const QString &folder)
{
    m_generations.insert(folded(folder), ++m_counter);
}

void ImageDrive::forgetUnder(const QString &folder)
{
    const QString key = folded(folder);
    const QString below = key + QLatin1Char('/');
    std::erase_if(m_listings, [&](const auto &slot) { return slot.first == key || slot.first.startsWith(below); });
    for (auto it = m_generations.begin(); it != m_generations.end(); ++it) {
        if (it.key() == key || it.key().startsWith(below))
            it.value() = ++m_counter;
    }
    touched(folder);
}

int ImageDrive::folderListing(const QString &folder, Listing **listing)
{
    if (!ready())
        return ENOMEDIUM;
    const QString key = folded(folder);
    if (auto found = m_listings.find(key); found != m_listings.end()) {
        *listing = &found->second;
        return 0;
    }
    if (const int error = existingFolder(folder))
        return error;
    QByteArray names;
    if (const int error = m_tools.listNames(folder, &names))
        return error;
    QByteArray attributes;
    const int attributeError = m_tools.listAttributes(folder, &attributes);
    // An empty root has nothing to match.
    if (attributeError != 0 && attributeError != ENOENT)
        return attributeError;
    const QHash<QString, unsigned> bits = attributesOfMattrib(attributes);
    Listing made;
    for (DriveEntry &entry : entriesOfMdir(names)) {
        // A name another system wrote that Windows 95 could not spell is no entry.
        if (!isWindowsName(entry.name))
            continue;
        entry.attributes |= bits.value(entry.name) & settableAttributes;
        // Staging folders lie only in the root; a file of such a name is the user's.
        if (folder.isEmpty() && entry.folder && isTemporaryName(entry.name) && isStagingFolder(entry)) {
            made.leftovers.append(entry.name);
            continue;
        }
        made.entries.push_back(std::move(entry));
    }
    *listing = &m_listings.insert_or_assign(key, std::move(made)).first->second;
    return 0;
}

int ImageDrive::existingFolder(const QString &folder)
{
    if (folder.isEmpty())
        return 0;
    DriveEntry self;
    if (const int error = find(folder, &self))
        return error;
    return self.folder ? 0 : ENOTDIR;
}

int ImageDrive::find(const QString &path, DriveEntry *entry, Listing **folder, size_t *index)
{
    Listing *listing = nullptr;
    if (const int error = folderListing(parentOf(path), &listing))
        return error;
    const QString name = nameOf(path);
    // The spelling on the volume first, then any other: FAT does not tell them apart.
    std::optional<size_t> loose;
    for (size_t i = 0; i < listing->entries.size(); ++i) {
        const QString &candidate = listing->entries[i].name;
        if (candidate == name) {
            loose = i;
            break;
        }
        if (!loose && candidate.compare(name, Qt::CaseInsensitive) == 0)
            loose = i;
    }
    if (!loose)
        return ENOENT;
    *entry = listing->entries[*loose];
    if (folder != nullptr)
        *folder = listing;
    if (index != nullptr)
        *index = *loose;
    return 0;
}

int ImageDrive::list(const QString &folder, std::vector<DriveEntry> *entries)
{
    checkImage();
    Listing *listing = nullptr;
    if (const int error = folderListing(folder, &listing))
        return error;
    *entries = listing->entries;
    return 0;
}

int ImageDrive::freshness(const QString &folder, Freshness *token)
{
    if (!ready())
        return ENOMEDIUM;
    checkImage();
    if (const int error = existingFolder(folder))
        return error;
    // Counters, never times: the drive sees each change itself, so a token needs no
    // time to settle.
    token->modifiedNanoseconds = m_epoch;
    token->extra = qint64(m_generations.value(folded(folder), 0));
    return 0;
}

int ImageDrive::entry(const QString &path, DriveEntry *entry)
{
    checkImage();
    if (path.isEmpty()) {
        if (!ready())
            return ENOMEDIUM;
        *entry = DriveEntry{QString(), true, AttributeDirectory, 0, QString()};
        return 0;
    }
    return find(path, entry);
}

int ImageDrive::exactEntry(const QString &, const QString &, DriveEntry *)
{
    return ENOSYS;
}

int ImageDrive::identity(const QString &path, FileIdentity *identity)
{
    DriveEntry found;
    if (const int error = entry(path, &found))
        return error;
    // A FAT entry has no number of its own: its path on this volume names it.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray::number(m_state.device) + ':' + QByteArray::number(m_state.inode) + '@'
                 + QByteArray::number(m_offset));
    const QByteArray volume = hash.result();
    hash.reset();
    hash.addData(folded(path).toUtf8());
    const QByteArray file = hash.result();
    identity->device = qFromLittleEndian<quint64>(volume.constData());
    identity->number = qFromLittleEndian<quint64>(file.constData());
    return 0;
}

int ImageDrive::readWhole(const QString &path, QByteArray *bytes, qint64 limit)
{
    DriveEntry found;
    if (const int error = find(path, &found))
        return error;
    if (found.folder)
        return EISDIR;
    const QString key = folded(path);
    if (key == m_contentKey) {
        *bytes = limit >= 0 ? m_content.left(limit) : m_content;
        return 0;
    }
    QByteArray content;
    if (const int error = m_tools.copyOut(path, &content, limit))
        return error;
    if (limit < 0 || content.size() < limit) {
        m_contentKey = key;
        m_content = content;
    }
    *bytes = std::move(content);
    return 0;
}

int ImageDrive::readBytes(const QString &path, qint64 offset, char *buffer, qint64 count, qint64 *read)
{
    checkImage();
    *read = 0;
    if (offset < 0 || count < 0)
        return EINVAL;
    QByteArray content;
    // Only as much as the read reaches: a header read never reads a whole picture.
    if (const int error = readWhole(path, &content, offset + count))
        return error;
    if (offset < content.size()) {
        *read = qMin(count, qint64(content.size()) - offset);
        std::memcpy(buffer, content.constData() + offset, size_t(*read));
    }
    return 0;
}

int ImageDrive::openForReading(const QString &path, ByteSource *source, unsigned *permissions)
{
    checkImage();
    auto content = std::make_shared<QByteArray>();
    if (const int error = readWhole(path, content.get()))
        return error;
    *permissions = 0644;
    auto given = std::make_shared<qint64>(0);
    *source = [content, given](char *buffer, qint64 room, qint64 *got) {
        *got = qMin(room, qint64(content->size()) - *given);
        std::memcpy(buffer, content->constData() + *given, size_t(*got));
        *given += *got;
        return 0;
    };
    return 0;
}

QString ImageDrive::temporaryName(const QString &finalName) const
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString base = QStringLiteral("~BC");
    for (int i = 0; i < 5; ++i)
        base += QLatin1Char(digits[QRandomGenerator::global()->bounded(36)]);
    QString extension = QStringLiteral("TMP");
    // mren gives a name that fits 8.3 the letter case of the entry it renames: the
    // temporary is spelt in the case the final name wants.
    const qsizetype dot = finalName.lastIndexOf(QLatin1Char('.'));
    const QString finalBase = dot < 0 ? finalName : finalName.left(dot);
    const QString finalExtension = dot < 0 ? QString() : finalName.mid(dot + 1);
    const auto lower = [](const QString &text) { return text == text.toLower() && text != text.toUpper(); };
    if (lower(finalBase))
        base = base.toLower();
    if (lower(finalExtension))
        extension = extension.toLower();
    return base + QLatin1Char('.') + extension;
}

bool ImageDrive::isStagingFolder(const DriveEntry &folder)
{
    QByteArray names;
    if (m_tools.listNames(folder.name, &names) != 0)
        return false;
    const std::vector<DriveEntry> inside = entriesOfMdir(names);
    // Hidden and system before anything went in; a replace killed before it could say
    // so left it empty.
    if ((folder.attributes & stagingAttributes) != stagingAttributes && !inside.empty())
        return false;
    // Nothing in it but files a replace put there: a folder of the user's stays.
    for (const DriveEntry &entry : inside) {
        if (entry.folder || !isTemporaryName(entry.name))
            return false;
    }
    return true;
}

bool ImageDrive::removeStaging(const QString &name)
{
    // Empty once its file took the old one's place.
    if (m_tools.removeFolder(name) == 0)
        return true;
    QByteArray names;
    if (m_tools.listNames(name, &names) != 0)
        return false;
    for (const DriveEntry &inside : entriesOfMdir(names)) {
        if (!inside.folder && isTemporaryName(inside.name))
            m_tools.remove(name + QLatin1Char('/') + inside.name);
    }
    return m_tools.removeFolder(name) == 0;
}

void ImageDrive::removeLeftovers(Listing *root)
{
    // Only this process writes the image while it holds it: what is there is stale.
    if (root->leftovers.isEmpty() || mayWrite() != 0)
        return;
    for (const QString &name : std::as_const(root->leftovers))
        removeStaging(name);
    wroteImage();
    root->leftovers.clear();
    // What could not go is looked at again by the next listing.
    m_listings.erase(QString());
}

int ImageDrive::mayWrite()
{
    if (m_volumeChecked)
        return 0;
    const Descriptor image(openReadOnly(m_imageBytes.constData()));
    if (image.fd() < 0)
        return errno;
    if (!fatVolumeProblem(image.fd(), m_offset, m_image).isEmpty())
        return EIO;
    m_volumeChecked = true;
    return 0;
}

int ImageDrive::replaceFile(const QString &path, const ByteSource &source, const ReplaceOptions &options)
{
    checkImage();
    if (const int error = mayWrite())
        return error;
    if (Listing *root = nullptr; folderListing(QString(), &root) == 0)
        removeLeftovers(root);
    const QString folder = parentOf(path);
    Listing *listing = nullptr;
    if (const int error = folderListing(folder, &listing))
        return error;
    DriveEntry old;
    size_t index = 0;
    const bool exists = find(path, &old, &listing, &index) == 0;
    if (exists && old.folder)
        return EISDIR;

    // The bytes go to a host file first, so a source that fails touches no image.
    ScratchFile host;
    if (const int error = host.open())
        return error;
    qint64 total = 0;
    if (const int error = writeSource(source, host.fd(), &total))
        return error;

    // Written in a folder of its own, hidden and system before any byte goes in (a kill
    // leaves nothing Windows shows), then put in the old one's place in one step: a
    // failure leaves the old file whole.
    const QString staging = temporaryName(QStringLiteral("STAGING.TMP"));
    const QString temporary = staging + QLatin1Char('/') + temporaryName(nameOf(path));
    const unsigned wanted = options.keepExisting && exists
        ? old.attributes & settableAttributes
        : options.attributes & (settableAttributes & ~AttributeReadOnly);
    bool stagingLeft = false;
    int error = m_tools.replaceThroughStaging(staging, host.path(), temporary, path,
                                                    wanted != AttributeArchive ? int(wanted) : -1, &stagingLeft);
    // The folder goes, with what a full volume let through of the copy; one that stays
    // is found by the root's next listing.
    if (stagingLeft)
        stagingLeft = !removeStaging(staging);
    error = wroteImage(error);
    touched(folder);
    if (error != 0 || !isOwnAlias(nameOf(path)) || stagingLeft) {
        m_listings.erase(folded(folder));
        m_listings.erase(QString());
        return error;
    }
    // The new entry is known in full: the listing needs no new scan.
    DriveEntry made{nameOf(path), false, wanted, total, nameOf(path)};
    if (exists)
        listing->entries[index] = made;
    else
        listing->entries.push_back(made);
    return 0;
}

int ImageDrive::removeFile(const QString &path)
{
    checkImage();
    if (const int error = mayWrite())
        return error;
    DriveEntry found;
    Listing *listing = nullptr;
    size_t index = 0;
    if (const int error = find(path, &found, &listing, &index))
        return error;
    if (found.folder)
        return EISDIR;
    const int error = wroteImage(m_tools.remove(path));
    touched(parentOf(path));
    if (error != 0) {
        m_listings.erase(folded(parentOf(path)));
        return error;
    }
    listing->entries.erase(listing->entries.begin() + qsizetype(index));
    return 0;
}

int ImageDrive::makeFolder(const QString &path)
{
    checkImage();
    if (const int error = mayWrite())
        return error;
    const QString folder = parentOf(path);
    Listing *listing = nullptr;
    if (const int error = folderListing(folder, &listing))
        return error;
    DriveEntry existing;
    if (find(path, &existing) == 0)
        return EEXIST;
    // A name taken meanwhile is skipped, never replaced.
    const int error = wroteImage(m_tools.makeFolder(path));
    touched(folder);
    forgetUnder(path);
    m_listings.erase(folded(folder));
    if (error == 0)
        m_listings.insert_or_assign(folded(path), Listing{});
    return error;
}

int ImageDrive::removeFolder(const QString &path)
{
    checkImage();
    if (path.isEmpty())
        return EBUSY;
    DriveEntry found;
    if (const int error = find(path, &found))
        return error;
    if (!found.folder)
        return ENOTDIR;
    Listing *inside = nullptr;
    if (const int error = folderListing(path, &inside))
        return error;
    if (!inside->entries.empty())
        return ENOTEMPTY;
    if (const int error = mayWrite())
        return error;
    const int error = wroteImage(m_tools.removeFolder(path));
    forgetUnder(path);
    touched(parentOf(path));
    m_listings.erase(folded(parentOf(path)));
    return error;
}

int ImageDrive::rename(const QString &from, const QString &to)
{
    checkImage();
    if (const int error = mayWrite())
        return error;
    DriveEntry source;
    if (const int error = find(from, &source))
        return error;
    Listing *target = nullptr;
    if (const int error = folderListing(parentOf(to), &target))
        return error;
    DriveEntry existing;
    const bool sameEntry = folded(from) == folded(to);
    if (find(to, &existing) == 0 && !sameEntry)
        return EEXIST;
    if (source.folder && folded(to).startsWith(folded(from) + QLatin1Char('/')))
        return EINVAL;

    int error = 0;
    if (sameEntry) {
        // FAT sees a change of letter case as a clash with itself: by way of a free name.
        const QString between = joinedPath(parentOf(from), temporaryName(nameOf(to)));
        error = m_tools.rename(from, between);
        if (error == 0) {
            error = m_tools.rename(between, to);
            // Back to the old name rather than leave a temporary's in its place.
            if (error != 0)
                m_tools.rename(between, from);
        }
    } else {
        error = m_tools.rename(from, to);
    }
    error = wroteImage(error);
    forgetUnder(from);
    forgetUnder(to);
    touched(parentOf(from));
    touched(parentOf(to));
    m_listings.erase(folded(parentOf(from)));
    m_listings.erase(folded(parentOf(to)));
    return error;
}

int ImageDrive::setAttributes(const QString &path, unsigned attributes)
{
    checkImage();
    if (path.isEmpty())
        return EACCES;
    DriveEntry found;
    Listing *listing = nullptr;
    size_t index = 0;
    if (const int error = find(path, &found, &listing, &index))
        return error;
    const unsigned wanted = attributes & settableAttributes;
    // The volume holds these already (an exit that keeps MSDOS.SYS as it found it).
    if ((found.attributes & settableAttributes) == wanted)
        return 0;
    if (const int error = mayWrite())
        return error;
    const int error = wroteImage(m_tools.setAttributes(path, wanted));
    touched(parentOf(path));
    if (error != 0) {
        m_listings.erase(folded(parentOf(path)));
        return error;
    }
    listing->entries[index].attributes = wanted | (found.folder ? unsigned(AttributeDirectory) : 0u);
    return 0;
}

} // namespace platform
