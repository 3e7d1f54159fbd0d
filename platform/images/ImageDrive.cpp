#include "platform/images/ImageDrive.h"
#include "platform/drives/Descriptor.h"
#include "platform/drives/FolderListings.h"
#include "platform/images/FatVolume.h"
#include "platform/images/HostRoom.h"
#include "platform/images/ImageFaults.h"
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
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr unsigned settableAttributes = AttributeReadOnly | AttributeHidden | AttributeSystem | AttributeArchive;

QString folded(const QString &path) { return path.toCaseFolded(); }

QString nameOf(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// The 8.3 names a replace gives what it makes: its staging folder and the file in it.
bool isTemporaryName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^~BC[0-9A-Z]{5}\\.TMP$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

// What a replace's staging folder holds: temporaries of our names, and copies named as
// their host files (the number of this process's descriptor).
bool isStagedName(const QString &name)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,8}$"));
    return isTemporaryName(name) || number.match(name).hasMatch();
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
    nameImageFile(m_image, m_served ? m_served->imageFile() : m_image);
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
    // Each operation starts here: what the tools said before is no part of it.
    m_tools.forgetSaid();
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
    m_reader.reset();
    m_imageFile.reset();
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
    // What the reader holds of the volume is old now, even when the image is gone.
    m_reader.reset();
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
    FatReader *reader = nullptr;
    if (const int error = volume(&reader))
        return error;
    std::vector<FatEntry> entries;
    if (const int error = reader->list(folder, &entries))
        return error;
    Listing made;
    for (const FatEntry &found : entries) {
        // A name another system wrote that Windows 95 could not spell is no entry.
        if (!isWindowsName(found.name))
            continue;
        DriveEntry entry{found.name, found.folder(), found.attributes, found.size, found.shortName};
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
    if (const int error = folderListing(parentFolder(path), &listing))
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
    FatReader *reader = nullptr;
    if (const int error = volume(&reader))
        return error;
    QByteArray content;
    if (const int error = reader->read(path, 0, limit, &content))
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

int ImageDrive::volume(FatReader **reader)
{
    if (!m_imageFile || m_imageFile->fd() < 0)
        m_imageFile = std::make_unique<Descriptor>(openReadOnly(m_imageBytes.constData()));
    if (m_imageFile->fd() < 0) {
        const int error = errno;
        m_imageFile.reset();
        return error;
    }
    if (!m_reader) {
        auto opened = std::make_unique<FatReader>(m_imageFile->fd(), m_offset);
        if (const int error = opened->open())
            return error;
        m_reader = std::move(opened);
    }
    *reader = m_reader.get();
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
    FatReader *reader = nullptr;
    std::vector<FatEntry> inside;
    if (volume(&reader) != 0 || reader->list(folder.name, &inside) != 0)
        return false;
    // Hidden and system before anything went in; a replace killed before it could say
    // so left it empty.
    if ((folder.attributes & stagingAttributes) != stagingAttributes && !inside.empty())
        return false;
    // Nothing in it but files a replace put there: a folder of the user's stays.
    for (const FatEntry &entry : inside) {
        if (entry.folder() || !isStagedName(entry.name))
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
        if (!inside.folder && isStagedName(inside.name))
            m_tools.remove(name + QLatin1Char('/') + inside.name);
    }
    return m_tools.removeFolder(name) == 0;
}

void ImageDrive::removeLeftovers(Listing *root)
{
    // Only this process writes the image while it holds it: what is there is stale.
    if (root->leftovers.isEmpty())
        return;
    const int error = write({}, [&] {
        for (const QString &name : std::as_const(root->leftovers))
            removeStaging(name);
        return 0;
    });
    if (error != 0)
        return;
    root->leftovers.clear();
    // What could not go is looked at again by the next listing.
    m_listings.erase(QString());
}

int ImageDrive::mayWrite(qint64 bytes)
{
    if (const int error = hostRefusal({m_image, m_served ? m_served->imageFile() : m_image, bool(m_served)}, bytes))
        return error;
    if (m_volumeChecked)
        return 0;
    const Descriptor image(openReadOnly(m_imageBytes.constData()));
    if (image.fd() < 0)
        return errno;
    if (const QString problem = fatVolumeProblem(image.fd(), m_offset, m_image); !problem.isEmpty()) {
        noteImageFault(m_image, problem, false);
        return EIO;
    }
    m_volumeChecked = true;
    return 0;
}

int ImageDrive::write(const QStringList &folders, const std::function<int()> &tools, qint64 bytes)
{
    // The one place this drive asks whether the volume may be written.
    if (const int error = mayWrite(bytes))
        return error;
    // A flush that fails (the helpers of a served image have gone) fails the write.
    const int error = wroteImage(tools());
    for (const QString &folder : folders)
        touched(folder);
    // What the tools did is not known in full: those folders are listed again.
    if (error != 0) {
        for (const QString &folder : folders)
            m_listings.erase(folded(folder));
    }
    return error;
}

int ImageDrive::replaceFile(const QString &path, const ByteSource &source, const ReplaceOptions &options)
{
    std::vector<int> errors;
    replaceFiles({FileChange{path, source, options}}, &errors);
    return errors.front();
}

void ImageDrive::replaceFiles(const std::vector<FileChange> &changes, std::vector<int> *errors)
{
    errors->assign(changes.size(), 0);
    checkImage();
    if (Listing *root = nullptr; folderListing(QString(), &root) == 0)
        removeLeftovers(root);

    // What each change is to do, in the order the tools do it: the files, then removals.
    struct Replaced {
        size_t change;
        std::unique_ptr<ScratchFile> host;
        DriveEntry made;
    };
    std::vector<Replaced> replaced;
    std::vector<size_t> removed;
    QStringList folders;
    qint64 bytes = 0;
    for (size_t i = 0; i < changes.size(); ++i) {
        const FileChange &change = changes[i];
        const QString folder = parentFolder(change.path);
        Listing *listing = nullptr;
        if (const int error = folderListing(folder, &listing)) {
            (*errors)[i] = error;
            continue;
        }
        DriveEntry old;
        const bool exists = find(change.path, &old) == 0;
        if (exists && old.folder) {
            (*errors)[i] = EISDIR;
            continue;
        }
        if (!change.source) {
            (*errors)[i] = exists ? 0 : ENOENT;
            if (exists) {
                removed.push_back(i);
                folders.append(folder);
            }
            continue;
        }
        // The bytes go to a host file first, so a source that fails touches no image.
        auto host = std::make_unique<ScratchFile>();
        qint64 total = 0;
        if (((*errors)[i] = host->open()) != 0 || ((*errors)[i] = writeSource(change.source, host->fd(), &total)) != 0)
            continue;
        const unsigned wanted = change.options.keepExisting && exists
            ? old.attributes & settableAttributes
            : change.options.attributes & (settableAttributes & ~AttributeReadOnly);
        replaced.push_back({i, std::move(host), DriveEntry{nameOf(change.path), false, wanted, total, nameOf(change.path)}});
        folders.append(folder);
        bytes += total;
    }
    if (replaced.empty() && removed.empty())
        return;

    // Written in a folder of their own, hidden and system before any byte goes in (a kill
    // leaves nothing Windows shows), then each put in its old one's place in one step: a
    // failure leaves that old file whole.
    const QString staging = temporaryName(QStringLiteral("STAGING.TMP"));
    QList<VolumeTools::StagedFile> files;
    for (const Replaced &file : replaced) {
        const FileChange &change = changes[file.change];
        // mmove gives a name that fits 8.3 the letter case of the entry it moves: a file
        // whose name has no small letters there may keep its host file's name (a number),
        // so that one mcopy takes them all; the others are spelt as their final names.
        const QString ours = temporaryName(nameOf(change.path));
        const QString host = file.host->path();
        const QString hostName = host.mid(host.lastIndexOf(QLatin1Char('/')) + 1);
        const bool keepsHostName = ours == ours.toUpper() && isStagedName(hostName);
        files.append({host, staging + QLatin1Char('/') + (keepsHostName ? hostName : ours), change.path,
                      file.made.attributes != AttributeArchive ? int(file.made.attributes) : -1, keepsHostName});
    }
    QStringList removals;
    for (const size_t i : removed)
        removals.append(changes[i].path);

    QList<int> results;
    bool stagingLeft = false;
    folders.removeDuplicates();
    const int written = write(folders, [&] {
        const int error = m_tools.replaceThroughStaging(staging, files, removals, &results, &stagingLeft);
        // The folder goes, with what a full volume let through of the copy; one that stays
        // is found by the root's next listing.
        if (stagingLeft)
            stagingLeft = !removeStaging(staging);
        return error;
    }, bytes);
    // Refused before the tools ran, every change has the reason.
    const int refused = written != 0 ? written : EIO;
    for (size_t k = 0; k < replaced.size(); ++k)
        (*errors)[replaced[k].change] = k < size_t(results.size()) ? results.at(qsizetype(k)) : refused;
    for (size_t k = 0; k < removed.size(); ++k) {
        const qsizetype at = qsizetype(replaced.size() + k);
        (*errors)[removed[k]] = at < results.size() ? results.at(at) : refused;
    }

    // The new entries are known in full: a folder whose every change went as planned
    // needs no new scan.
    QStringList unknown;
    if (stagingLeft)
        unknown.append(QString());
    for (const Replaced &file : replaced) {
        if ((*errors)[file.change] != 0 || !isOwnAlias(file.made.name))
            unknown.append(parentFolder(changes[file.change].path));
    }
    for (const size_t i : removed) {
        if ((*errors)[i] != 0)
            unknown.append(parentFolder(changes[i].path));
    }
    const auto isKnown = [&](const QString &folder) {
        return !unknown.contains(folder) && m_listings.count(folded(folder)) != 0;
    };
    const auto entries = [&](const QString &path) -> std::vector<DriveEntry> & {
        return m_listings.at(folded(parentFolder(path))).entries;
    };
    const auto at = [](std::vector<DriveEntry> &list, const QString &name) {
        return std::find_if(list.begin(), list.end(),
                            [&](const DriveEntry &entry) { return entry.name.compare(name, Qt::CaseInsensitive) == 0; });
    };
    for (const Replaced &file : replaced) {
        const QString &path = changes[file.change].path;
        if (!isKnown(parentFolder(path)))
            continue;
        std::vector<DriveEntry> &list = entries(path);
        if (auto old = at(list, file.made.name); old != list.end())
            *old = file.made;
        else
            list.push_back(file.made);
    }
    for (const size_t i : removed) {
        const QString &path = changes[i].path;
        if (!isKnown(parentFolder(path)))
            continue;
        std::vector<DriveEntry> &list = entries(path);
        if (auto old = at(list, nameOf(path)); old != list.end())
            list.erase(old);
    }
    for (const QString &folder : std::as_const(unknown))
        m_listings.erase(folded(folder));
}

int ImageDrive::removeFile(const QString &path)
{
    checkImage();
    DriveEntry found;
    Listing *listing = nullptr;
    size_t index = 0;
    if (const int error = find(path, &found, &listing, &index))
        return error;
    if (found.folder)
        return EISDIR;
    if (const int error = write({parentFolder(path)}, [&] { return m_tools.remove(path); }))
        return error;
    listing->entries.erase(listing->entries.begin() + qsizetype(index));
    return 0;
}

int ImageDrive::makeFolder(const QString &path)
{
    checkImage();
    const QString folder = parentFolder(path);
    Listing *listing = nullptr;
    if (const int error = folderListing(folder, &listing))
        return error;
    DriveEntry existing;
    if (find(path, &existing) == 0)
        return EEXIST;
    // A name taken meanwhile is skipped, never replaced.
    const int error = write({folder}, [&] { return m_tools.makeFolder(path); });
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
    const int error = write({parentFolder(path)}, [&] { return m_tools.removeFolder(path); });
    forgetUnder(path);
    m_listings.erase(folded(parentFolder(path)));
    return error;
}

int ImageDrive::rename(const QString &from, const QString &to)
{
    checkImage();
    DriveEntry source;
    if (const int error = find(from, &source))
        return error;
    Listing *target = nullptr;
    if (const int error = folderListing(parentFolder(to), &target))
        return error;
    DriveEntry existing;
    const bool sameEntry = folded(from) == folded(to);
    if (find(to, &existing) == 0 && !sameEntry)
        return EEXIST;
    if (source.folder && folded(to).startsWith(folded(from) + QLatin1Char('/')))
        return EINVAL;

    const int error = write({parentFolder(from), parentFolder(to)}, [&] {
        if (!sameEntry)
            return m_tools.rename(from, to);
        // FAT sees a change of letter case as a clash with itself: by way of a free name.
        const QString between = childPath(parentFolder(from), temporaryName(nameOf(to)));
        int error = m_tools.rename(from, between);
        if (error == 0) {
            error = m_tools.rename(between, to);
            // Back to the old name rather than leave a temporary's in its place.
            if (error != 0)
                m_tools.rename(between, from);
        }
        return error;
    });
    forgetUnder(from);
    forgetUnder(to);
    m_listings.erase(folded(parentFolder(from)));
    m_listings.erase(folded(parentFolder(to)));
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
    if (const int error = write({parentFolder(path)}, [&] { return m_tools.setAttributes(path, wanted); }))
        return error;
    listing->entries[index].attributes = wanted | (found.folder ? unsigned(AttributeDirectory) : 0u);
    return 0;
}

} // namespace platform
