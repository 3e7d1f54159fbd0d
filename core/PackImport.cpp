/*
 * Brings packs of logo sets into the library and reports what became of them. Each source is read
 * into contents, planPack turns those into report lines and planned sets, and a planned set is
 * looked up by its pictures before the workshop makes it. One Import serves the whole call, so its
 * index and workshop are shared: a set made from one pack can be recognised in a later one. Loose
 * contents are held back, merged and imported last.
 */
#include "core/PackImport.h"
#include "core/ImportedSet.h"
#include "core/LogoSet.h"
#include "core/Organizer.h"
#include "platform/files/FileServices.h"

#include <QCryptographicHash>
#include <QHash>
#include <optional>

namespace core {

namespace {

// The most a library's picture may hold to be compared with a pack's.
constexpr qint64 largestLibraryPicture = 4 * 1024 * 1024;

QByteArray digestOf(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1); }

// A failed read gives empty bytes, which in SetPictures means a picture the set lacks, so two
// absent pictures compare equal.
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
        // The digest just narrows the choice; the bytes, read again from disk, decide. An unknown
        // digest yields an empty list.
        for (const QString &name : m_byStartUp.value(digestOf(pictures[StartUpPicture]))) {
            // The same start-up logo in a full set and in a ".sls" set does not make them equal,
            // as the latter takes its other pictures from the program folder.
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
        // Before the first read nothing is added: that read lists the folder with the new set in
        // it, and the name would stand twice.
        if (m_read)
            m_byStartUp[digestOf(pictures[StartUpPicture])].append(name);
    }

private:
    void read()
    {
        // Set before listing, so a listing that comes back empty is not tried again.
        m_read = true;
        const QList<platform::DirectoryEntry> entries =
            platform::DirEntries(organizer().ProgramDir + QStringLiteral("*.*"), platform::AttributeDirectory);
        for (const platform::DirectoryEntry &entry : entries) {
            if (entry.name == QLatin1String(".") || entry.name == QLatin1String("..")
                || !(entry.attributes & platform::AttributeDirectory))
                continue;
            const QByteArray startUp = libraryPicture(entry.name, StartUpPicture);
            // A folder without a readable start-up picture stays out of the index; so does an
            // import's work folder, whose pictures lie one level deeper.
            if (!startUp.isEmpty())
                m_byStartUp[digestOf(startUp)].append(entry.name);
        }
    }

    bool m_read = false;
    // Start-up picture digest to set names; several sets may share one logo.
    QHash<QByteArray, QStringList> m_byStartUp;
};

class Import {
public:
    Import(const ImportOptions &options, ImportReport *report) : m_options(options), m_report(report) {}
    ~Import() = default;

    void importPack(const PackContents &contents);

private:
    void line(const PlanLine &planned)
    {
        m_report->lines << planned.text;
        // Whatever is not refused counts as skipped.
        ++(planned.refused ? m_report->refused : m_report->skipped);
    }
    void makeSet(const PlannedSet &set);

    const ImportOptions &m_options;
    ImportReport *m_report;
    ImportWorkshop m_workshop;
    LibraryIndex m_library;
};

void Import::makeSet(const PlannedSet &set)
{
    if (const std::optional<QString> same = m_library.holding(set.pictures, set.singleLogo)) {
        // Both texts go in with one arg call, so a "%2" inside a set's name is not replaced in
        // turn.
        m_report->lines << QStringLiteral("already in the library: \"%1\" holds the pictures of %2").arg(*same, set.where);
        ++m_report->alreadyThere;
        return;
    }
    QString madeName;
    const platform::Status made = m_workshop.makeSet(set.name, set.pictures, &madeName);
    if (!made.ok()) {
        // A refusal ends this set alone; importPack goes on with the next.
        line({true, QStringLiteral("refused %1: the set \"%2\" could not be made: %3 (%4)")
                        .arg(set.where, set.name, platform::errorDescription(made.kind), made.path)});
        return;
    }
    // The name given by the workshop, perhaps with " (2)" added, is the folder that later
    // comparisons must read.
    m_library.add(madeName, set.pictures);
    m_report->lines << QStringLiteral("made \"%1\": %2 (%3)").arg(madeName, set.files, set.notes);
    ++m_report->made;
}

void Import::importPack(const PackContents &contents)
{
    const PackPlan plan = planPack(contents, m_options);
    for (const PlanLine &planned : plan.lines)
        line(planned);
    for (const PlannedSet &set : plan.sets)
        makeSet(set);
    if (contents.stopped())
        line({true, QStringLiteral("refused %1: %2: the pack was read no further; the sets before this were made")
                        .arg(contents.stoppedWhere, contents.stoppedWhy)});
}

} // namespace

QString ImportReport::countsLine() const
{
    const auto counted = [](int n, const char *one, const char *many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    // With 1 made, 2 there, 0 skipped and 3 refused: "1 set made, 2 already in the library, 0
    // entries skipped, 3 refused".
    return QStringLiteral("%1 made, %2 already in the library, %3 skipped, %4 refused")
        .arg(counted(made, "set", "sets"), QString::number(alreadyThere), counted(skipped, "entry", "entries"),
             QString::number(refused));
}

ImportReport importPacks(const std::vector<PackSource> &packs, const ImportOptions &options)
{
    ImportReport report;
    // Declared after the report it points to, so it is destroyed first.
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
    // The path is captured by copy and read when importPacks calls the source, so a pack is not
    // opened until its turn.
    for (const QString &path : hostPaths)
        sources.push_back([path](const PackLimits &limits) { return readPack(path, limits); });
    return importPacks(sources, options);
}

} // namespace core
