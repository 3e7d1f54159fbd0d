#include "core/PackImport.h"
#include "core/ImportedSet.h"
#include "core/LogoSet.h"
#include "core/Organizer.h"
#include "core/PackNames.h"
#include "core/PackPicture.h"
#include "platform/files/FileServices.h"

#include <QCryptographicHash>
#include <QHash>
#include <map>
#include <optional>

namespace core {

namespace {

// The most a library's picture may hold to be compared with a pack's.
constexpr qint64 largestLibraryPicture = 4 * 1024 * 1024;

const char *const screenNames[PictureCount] = {"start-up logo", "waiting screen", "shut-down screen"};

QByteArray digestOf(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1); }

QByteArray libraryPicture(const QString &setName, int picture)
{
    QByteArray bytes;
    if (!platform::readFile(setFolderPicturePath(setName, picture), &bytes, largestLibraryPicture).ok())
        return {};
    return bytes;
}

// The sets of the library by their start-up logo, read once an import needs them.
class LibraryIndex {
public:
    // The set of the library holding exactly these pictures, of the same kind.
    std::optional<QString> holding(const SetPictures &pictures, bool singleLogo)
    {
        if (!m_read)
            read();
        for (const QString &name : m_byStartUp.value(digestOf(pictures[StartUpPicture]))) {
            if (isSingleLogoSet(name) != singleLogo)
                continue;
            bool same = libraryPicture(name, StartUpPicture) == pictures[StartUpPicture];
            for (int picture = WaitingPicture; same && !singleLogo && picture < PictureCount; ++picture)
                same = libraryPicture(name, picture) == pictures[picture];
            if (same)
                return name;
        }
        return std::nullopt;
    }
    void add(const QString &name, const SetPictures &pictures)
    {
        if (m_read)
            m_byStartUp[digestOf(pictures[StartUpPicture])].append(name);
    }

private:
    void read()
    {
        m_read = true;
        const QList<platform::DirectoryEntry> entries =
            platform::DirEntries(organizer().ProgramDir + QStringLiteral("*.*"), platform::AttributeDirectory);
        for (const platform::DirectoryEntry &entry : entries) {
            if (entry.name == QLatin1String(".") || entry.name == QLatin1String("..")
                || !(entry.attributes & platform::AttributeDirectory))
                continue;
            const QByteArray startUp = libraryPicture(entry.name, StartUpPicture);
            if (!startUp.isEmpty())
                m_byStartUp[digestOf(startUp)].append(entry.name);
        }
    }

    bool m_read = false;
    QHash<QByteArray, QStringList> m_byStartUp;
};

// One picture a set may take, and where it came from.
struct Candidate {
    QString where;
    QString name;
    QByteArray bytes;
    QStringList notes;
};

// The pictures of one folder and stem.
struct Group {
    QString stem;       // as the first picture spelt it
    QString folderName; // the folder's (or inner archive's) name
    std::array<std::optional<Candidate>, PictureCount> pictures;
};

bool isSysFile(const QString &name) { return name.endsWith(QLatin1String(".sys"), Qt::CaseInsensitive); }

class Import {
public:
    Import(const ImportOptions &options, ImportReport *report) : m_options(options), m_report(report) {}

    void importPack(const PackContents &contents);

private:
    void skipped(const QString &where, const QString &why)
    {
        m_report->lines << QStringLiteral("skipped %1: %2").arg(where, why);
        ++m_report->skipped;
    }
    void refused(const QString &where, const QString &why)
    {
        m_report->lines << QStringLiteral("refused %1: %2").arg(where, why);
        ++m_report->refused;
    }
    // The entry's picture for its role, or nothing after saying why not.
    std::optional<Candidate> judge(const PackEntry &entry, const EntryRole &role);
    void place(Group &group, int picture, Candidate candidate);
    void makeSet(const PackContents &contents, const Group &group);

    const ImportOptions &m_options;
    ImportReport *m_report;
    LibraryIndex m_library;
    QStringList m_made;
};

std::optional<Candidate> Import::judge(const PackEntry &entry, const EntryRole &role)
{
    PackPicture picture = judgePackPicture(entry.bytes);
    switch (picture.kind) {
    case PackPictureKind::NotPicture:
        skipped(entry.where, QStringLiteral("not a picture"));
        return std::nullopt;
    case PackPictureKind::Refused:
        refused(entry.where, picture.description);
        return std::nullopt;
    case PackPictureKind::Other:
        if (role.picture < 0) {
            skipped(entry.where, picture.description + QStringLiteral(", named for no boot screen"));
            return std::nullopt;
        }
        if (!m_options.convert) {
            skipped(entry.where, picture.description
                                     + QStringLiteral(", not a boot picture: `logotool import --convert` "
                                                      "converts it"));
            return std::nullopt;
        } else {
            QString error;
            const int first = role.picture == StartUpPicture ? m_options.animateFrom : -1;
            const QByteArray converted = m_options.convert(entry.bytes, first, &error);
            if (converted.isEmpty()) {
                refused(entry.where, QStringLiteral("%1 that cannot be converted: %2").arg(picture.description, error));
                return std::nullopt;
            }
            picture.bytes = converted;
            picture.madePlain = {QStringLiteral("converted from %1").arg(picture.description)};
        }
        break;
    case PackPictureKind::Boot:
        if (role.picture < 0) {
            skipped(entry.where, QStringLiteral("a boot picture named for no boot screen (logo, logow or logos)"));
            return std::nullopt;
        }
        break;
    }
    return Candidate{entry.where, entry.name, picture.bytes, picture.madePlain};
}

void Import::place(Group &group, int picture, Candidate candidate)
{
    std::optional<Candidate> &slot = group.pictures[picture];
    if (!slot) {
        slot = std::move(candidate);
        return;
    }
    if (slot->bytes == candidate.bytes) {
        skipped(candidate.where, QStringLiteral("the same picture as %1").arg(slot->where));
        return;
    }
    // Of two pictures for one screen the .sys file is the one Windows was given.
    if (isSysFile(candidate.name) && !isSysFile(slot->name))
        std::swap(*slot, candidate);
    skipped(candidate.where, QStringLiteral("another %1 for this set: %2 is taken")
                                 .arg(QLatin1String(screenNames[picture]), slot->where));
}

void Import::makeSet(const PackContents &contents, const Group &group)
{
    if (!group.pictures[StartUpPicture]) {
        for (int picture = WaitingPicture; picture < PictureCount; ++picture)
            if (group.pictures[picture])
                skipped(group.pictures[picture]->where,
                        QStringLiteral("a %1 without a start-up logo beside it: no set")
                            .arg(QLatin1String(screenNames[picture])));
        return;
    }
    const bool singleLogo = !group.pictures[WaitingPicture] && !group.pictures[ShutDownPicture];
    SetPictures pictures;
    QStringList notes;
    QStringList files;
    for (int picture = 0; picture < PictureCount; ++picture) {
        if (!group.pictures[picture])
            continue;
        pictures[picture] = group.pictures[picture]->bytes;
        files << pictureFileName(picture);
        for (const QString &note : group.pictures[picture]->notes)
            notes << pictureFileName(picture) + QLatin1Char(' ') + note;
    }
    if (m_options.animateFrom > 0)
        pictures[StartUpPicture] = withFirstAnimated(pictures[StartUpPicture], m_options.animateFrom);
    const int first = firstAnimatedOf(pictures[StartUpPicture]);
    notes << (first > 0 ? QStringLiteral("animated %1-255").arg(first) : QStringLiteral("no animation"));
    if (!singleLogo)
        for (int picture = WaitingPicture; picture < PictureCount; ++picture)
            if (!group.pictures[picture])
                notes << QStringLiteral("no %1").arg(pictureFileName(picture));

    QString name = packSetName({contents.name, group.stem.isEmpty() ? group.folderName : group.stem});
    if (singleLogo)
        name += QStringLiteral(".sls");
    if (const std::optional<QString> same = m_library.holding(pictures, singleLogo)) {
        m_report->lines << QStringLiteral("already in the library: \"%1\" holds the pictures of %2")
                               .arg(*same, group.pictures[StartUpPicture]->where);
        ++m_report->alreadyThere;
        return;
    }
    QString madeName;
    const platform::Status made = makeImportedSet(freeSetName(name, m_made), pictures, &madeName);
    if (!made.ok()) {
        refused(group.pictures[StartUpPicture]->where,
                QStringLiteral("the set \"%1\" could not be made: %2 (%3)")
                    .arg(name, platform::errorDescription(made.kind), made.path));
        return;
    }
    m_made << madeName;
    m_library.add(madeName, pictures);
    m_report->lines << QStringLiteral("made \"%1\": %2 (%3)")
                           .arg(madeName, singleLogo ? QStringLiteral("LOGO.SYS only") : files.join(QStringLiteral(", ")),
                                notes.join(QStringLiteral("; ")));
    ++m_report->made;
}

void Import::importPack(const PackContents &contents)
{
    for (const PackSkip &skip : contents.skipped) {
        if (skip.refused)
            refused(skip.where, skip.why);
        else
            skipped(skip.where, skip.why);
    }
    // In the order they first come, grouped by folder, then by stem.
    std::vector<Group> groups;
    std::map<QString, size_t> groupAt;
    for (const PackEntry &entry : contents.entries) {
        const EntryRole role = entryRole(entry.name);
        if (!role.skipped.isEmpty()) {
            skipped(entry.where, role.skipped);
            continue;
        }
        std::optional<Candidate> candidate = judge(entry, role);
        if (!candidate)
            continue;
        const QString key = entry.folder + QLatin1Char('\n') + role.stem.toLower();
        auto found = groupAt.find(key);
        if (found == groupAt.end()) {
            found = groupAt.emplace(key, groups.size()).first;
            groups.push_back(Group{role.stem, entry.folderName, {}});
        }
        place(groups[found->second], role.picture, std::move(*candidate));
    }
    for (const Group &group : groups)
        makeSet(contents, group);
    if (contents.stopped())
        refused(contents.stoppedWhere,
                contents.stoppedWhy + QStringLiteral(": the pack was read no further; the sets before this were made"));
}

} // namespace

QString ImportReport::countsLine() const
{
    const auto counted = [](int n, const char *one, const char *many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    return QStringLiteral("%1 made, %2 already in the library, %3 skipped, %4 refused")
        .arg(counted(made, "set", "sets"), QString::number(alreadyThere), counted(skipped, "entry", "entries"),
             QString::number(refused));
}

ImportReport importPacks(const std::vector<PackSource> &packs, const ImportOptions &options)
{
    ImportReport report;
    const ImportsInLibrary library;
    Import import(options, &report);
    // Loose pictures are one pack together, grouped by the host folder each lies in.
    PackContents loose;
    for (const PackSource &source : packs) {
        PackContents contents = source(options.limits);
        if (!contents.loose) {
            import.importPack(contents);
            continue;
        }
        for (PackEntry &entry : contents.entries)
            loose.entries.push_back(std::move(entry));
        for (PackSkip &skip : contents.skipped)
            loose.skipped.push_back(std::move(skip));
    }
    if (!loose.entries.empty() || !loose.skipped.empty())
        import.importPack(loose);
    report.lines << report.countsLine();
    return report;
}

ImportReport importHostPacks(const QStringList &hostPaths, const ImportOptions &options)
{
    std::vector<PackSource> sources;
    for (const QString &path : hostPaths)
        sources.push_back([path](const PackLimits &limits) { return readPack(path, limits); });
    return importPacks(sources, options);
}

} // namespace core
