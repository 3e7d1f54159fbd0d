#include "platform/drives/FolderListings.h"
#include "platform/vocabulary/Attributes.h"
#include "platform/vocabulary/ShortNames.h"

#include <QPair>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <numeric>
#include <time.h>

namespace platform {

namespace {

// FAT keeps modification times to 2 seconds: a change within that time of the last one
// may leave the folder's time as it was.
constexpr qint64 settledNanoseconds = 2'000'000'000;
// Enough for every folder a session browses; beyond it the least used go.
constexpr qsizetype largestCache = 256;

qint64 nowNanoseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// With a change at 10.0 s the token is unsettled up to and including 12.0 s and settled after it.
// A modification time in the future stays unsettled until the clock has passed it by 2 seconds.
bool isSettled(const Freshness &token)
{
    return nowNanoseconds() - token.modifiedNanoseconds > settledNanoseconds;
}

using Key = QPair<const Drive *, QString>;

struct Slot {
    std::shared_ptr<const FolderListing> listing;
    // The value of Cache::uses at the last hit or insert; a smaller number means used longer ago.
    quint64 lastUse = 0;
};

struct Cache {
    QHash<Key, Slot> listings;
    quint64 uses = 0;
};

std::atomic<quint64> entriesScanned{0};

Cache &cache()
{
    static Cache instance;
    return instance;
}

// Walks the whole map, which largestCache keeps short. In an empty map oldest is end(), which must
// not be erased.
void dropLeastUsed(Cache &all)
{
    auto oldest = all.listings.begin();
    for (auto it = all.listings.begin(); it != all.listings.end(); ++it) {
        if (it->lastUse < oldest->lastUse)
            oldest = it;
    }
    if (oldest != all.listings.end())
        all.listings.erase(oldest);
}

// The cached listing, when it may still be used.
std::shared_ptr<const FolderListing> trustedListing(const Key &key, const Freshness &now)
{
    Cache &all = cache();
    auto found = all.listings.find(key);
    if (found == all.listings.end())
        return nullptr;
    // An unsettled listing sits in the cache but is refused here even when the token is equal: a
    // second change within the same 2 seconds could have left the time alone.
    if (!found->listing->reusable() || !(found->listing->freshness() == now))
        return nullptr;
    found->lastUse = ++all.uses;
    return found->listing;
}

int scan(Drive &drive, const QString &folder, const Freshness &token,
         std::shared_ptr<const FolderListing> *listing)
{
    std::vector<DriveEntry> entries;
    if (const int error = drive.list(folder, &entries))
        return error;
    entriesScanned += entries.size();
    // Taken before the scan: a change while it runs moves the time past the token.
    auto made = std::make_shared<const FolderListing>(std::move(entries), token, isSettled(token));
    Cache &all = cache();
    if (all.listings.size() >= largestCache)
        dropLeastUsed(all);
    all.listings.insert(Key(&drive, folder), Slot{made, ++all.uses});
    *listing = std::move(made);
    return 0;
}

} // namespace

// Sorts positions rather than entries, because the folded names run parallel to the entries.
// "readme", "README" and "Readme" fold alike, so the exact comparison puts README first;
// find("ReadMe") then gives README, while find("readme") still gives its exact match.
FolderListing::FolderListing(std::vector<DriveEntry> entries, Freshness freshness, bool reusable)
    : m_freshness(freshness)
    , m_reusable(reusable)
{
    QStringList folded;
    folded.reserve(qsizetype(entries.size()));
    for (const DriveEntry &entry : entries)
        folded.append(entry.name.toCaseFolded());
    std::vector<qsizetype> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int byFolded = QString::compare(folded.at(a), folded.at(b), Qt::CaseSensitive);
        if (byFolded != 0)
            return byFolded < 0;
        return QString::compare(entries[a].name, entries[b].name, Qt::CaseSensitive) < 0;
    });
    m_entries.reserve(entries.size());
    m_folded.reserve(folded.size());
    m_byName.reserve(qsizetype(entries.size()));
    m_byFoldedName.reserve(qsizetype(entries.size()));
    for (const qsizetype from : order) {
        const qsizetype index = qsizetype(m_entries.size());
        // Entries are moved out only now: the comparison above reads their names until the sort
        // ends.
        m_entries.push_back(std::move(entries[from]));
        m_folded.append(folded.at(from));
        m_byName.insert(m_entries.back().name, index);
        // The first in sorted order keeps the place: later spellings do not replace it.
        if (!m_byFoldedName.contains(m_folded.back()))
            m_byFoldedName.insert(m_folded.back(), index);
    }
}

qsizetype FolderListing::find(const QString &name) const
{
    if (const auto exact = m_byName.constFind(name); exact != m_byName.constEnd())
        return *exact;
    const QString folded = name.toCaseFolded();
    if (const auto loose = m_byFoldedName.constFind(folded); loose != m_byFoldedName.constEnd())
        return *loose;
    // An alias that is no long name always holds a tilde; others matched above.
    if (!name.contains(QLatin1Char('~')))
        return -1;
    // Only a name of the numbered form can be an alias made here; any other is at most
    // the drive's own, found without making the aliases of the whole folder.
    static const QRegularExpression numbered(QStringLiteral("~[0-9]+(\\.[^.]*)?$"));
    if (!numbered.match(name).hasMatch()) {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (!m_entries[i].shortName.isEmpty() && m_entries[i].shortName.compare(name, Qt::CaseInsensitive) == 0)
                return qsizetype(i);
        }
        return -1;
    }
    makeShortNames();
    const auto alias = m_byShortName.constFind(folded);
    return alias == m_byShortName.constEnd() ? -1 : *alias;
}

const QString &FolderListing::shortName(qsizetype index) const
{
    makeShortNames();
    return m_shortNames->at(index);
}

// Runs once per listing, on the first need of an alias; the filled m_shortNames marks it as done.
// Both members are mutable, so even const calls on a shared listing may write to it.
void FolderListing::makeShortNames() const
{
    if (m_shortNames)
        return;
    QStringList names;
    QStringList kept;
    names.reserve(qsizetype(m_entries.size()));
    kept.reserve(qsizetype(m_entries.size()));
    for (const DriveEntry &entry : m_entries) {
        names.append(entry.name);
        kept.append(entry.shortName);
    }
    // The result must run parallel to m_entries, as its positions are stored as entry indexes
    // below. An empty string in kept stands for an entry whose drive gave no alias.
    m_shortNames = shortNamesOf(names, kept);
    for (qsizetype i = 0; i < m_shortNames->size(); ++i) {
        const QString folded = m_shortNames->at(i).toCaseFolded();
        if (!m_byShortName.contains(folded))
            m_byShortName.insert(folded, i);
    }
}

// The drive is asked for the token at every call, also when the cache answers. On an error
// *listing is left as it was.
int folderListing(Drive &drive, const QString &folder, std::shared_ptr<const FolderListing> *listing)
{
    Freshness token;
    if (const int error = drive.freshness(folder, &token))
        return error;
    if (auto trusted = trustedListing(Key(&drive, folder), token)) {
        *listing = std::move(trusted);
        return 0;
    }
    return scan(drive, folder, token, listing);
}

int findEntry(Drive &drive, const QString &folder, const QString &name, DriveEntry *entry)
{
    Freshness token;
    if (const int error = drive.freshness(folder, &token))
        return error;
    std::shared_ptr<const FolderListing> listing = trustedListing(Key(&drive, folder), token);
    if (!listing) {
        // A name that exists exactly needs no scan of a folder of thousands, and an exact
        // match is the first choice anyway; a folder that changed lately would be
        // rescanned at every lookup.
        const int exact = drive.exactEntry(folder, name, entry);
        if (exact == 0)
            return 0;
        if (exact != ENOENT && exact != ENOSYS)
            return exact;
        if (const int error = scan(drive, folder, token, &listing))
            return error;
    }
    const qsizetype index = listing->find(name);
    if (index < 0)
        return ENOENT;
    *entry = listing->entries().at(size_t(index));
    if (entry->shortName.isEmpty() && name.contains(QLatin1Char('~')))
        entry->shortName = listing->shortName(index);
    return 0;
}

// The folder must be spelled as it was when listed, because keys compare with regard to case.
void forgetListing(const Drive &drive, const QString &folder)
{
    cache().listings.remove(Key(&drive, folder));
}

void forgetListingsUnder(const Drive &drive, const QString &folder)
{
    // The slash keeps neighbours apart: forgetting "GAMES" drops "GAMES/DOOM" but not "GAMES2".
    // The root is "" and paths have no leading slash, so it needs the isEmpty() test below to take
    // in the whole drive.
    const QString below = folder + QLatin1Char('/');
    cache().listings.removeIf([&](const auto &slot) {
        const Key &key = slot.key();
        return key.first == &drive
            && (folder.isEmpty() || key.second == folder || key.second.startsWith(below));
    });
}

// Keys hold only the drive's address: listings left behind by a destroyed drive could be matched
// by a new one at the same address.
void forgetListingsOf(const Drive &drive)
{
    cache().listings.removeIf([&](const auto &slot) { return slot.key().first == &drive; });
}

void forgetAllListings() { cache().listings.clear(); }

quint64 scannedEntries() { return entriesScanned.load(); }

// "A/B/C" gives "A/B" and "A" gives "", the root; childPath puts the two parts together again
// without a leading slash.
QString parentFolder(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

QString childPath(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

} // namespace platform
