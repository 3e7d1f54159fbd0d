/*
 * Turns the entries read from one pack into sets of up to three boot pictures, without writing
 * anything. Planner::plan takes each entry through entryRole (its name), judge (its content) and
 * place (its slot in the group of its folder and stem); once all entries are placed, planSet makes
 * a set of each group that has a start-up logo. An entry that drops out on the way leaves a line
 * in the plan, marked as skipped or refused. Sets and lines keep the order in which they came up.
 */
#include "core/PackPlan.h"
#include "core/LogoSet.h"
#include "core/PackNames.h"
#include "core/PackPicture.h"

#include <map>
#include <optional>

namespace core {

namespace {

// Indexed by picture number, so the order has to follow StartUpPicture, WaitingPicture and
// ShutDownPicture.
const char *const screenNames[PictureCount] = {"start-up logo", "waiting screen", "shut-down screen"};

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

// Keeps a reference to the options and a pointer to the plan, so both must outlive it.
class Planner {
public:
    Planner(const ImportOptions &options, PackPlan *plan) : m_options(options), m_plan(plan) {}

    void plan(const PackContents &contents);

private:
    void skipped(const QString &where, const QString &why)
    {
        m_plan->lines.push_back({false, QStringLiteral("skipped %1: %2").arg(where, why)});
    }
    void refused(const QString &where, const QString &why)
    {
        m_plan->lines.push_back({true, QStringLiteral("refused %1: %2").arg(where, why)});
    }
    // The entry's picture for its role, or nothing after saying why not.
    std::optional<Candidate> judge(const PackEntry &entry, const EntryRole &role);
    void place(Group &group, int picture, Candidate candidate);
    void planSet(const PackContents &contents, const Group &group);

    const ImportOptions &m_options;
    PackPlan *m_plan;
};

std::optional<Candidate> Planner::judge(const PackEntry &entry, const EntryRole &role)
{
    // Not const: a conversion below replaces its bytes and its notes.
    PackPicture picture = judgePackPicture(entry.bytes);
    switch (picture.kind) {
    case PackPictureKind::NotPicture:
        skipped(entry.where, QStringLiteral("not a picture"));
        return std::nullopt;
    // Comes before any look at the role, so a damaged boot bitmap is reported even when its name
    // says no screen.
    case PackPictureKind::Refused:
        refused(entry.where, picture.description);
        return std::nullopt;
    case PackPictureKind::Other:
        // Tested before converting, so no conversion is spent on a picture that has no slot to go
        // to.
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
            // Only the start-up logo is given an animation; the other screens are converted with
            // -1.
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
    // Whatever gets here has a role of 0 or more, which place uses as an index.
    return Candidate{entry.where, entry.name, picture.bytes, picture.madePlain};
}

// The first picture for a screen keeps its slot unless a .sys file comes after one that is not.
// With LOGO.BMP placed and a different LOGO.SYS next, the two are swapped, and the line then names
// LOGO.BMP as skipped and LOGO.SYS as taken.
void Planner::place(Group &group, int picture, Candidate candidate)
{
    std::optional<Candidate> &slot = group.pictures[picture];
    if (!slot) {
        slot = std::move(candidate);
        return;
    }
    // Compares the bytes to be stored, not the entries' own, so a picture that was made plain can
    // match one that came plain.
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

void Planner::planSet(const PackContents &contents, const Group &group)
{
    // Without a start-up logo the group gives no set, and each of its other pictures gets a line
    // saying so.
    if (!group.pictures[StartUpPicture]) {
        for (int picture = WaitingPicture; picture < PictureCount; ++picture)
            if (group.pictures[picture])
                skipped(group.pictures[picture]->where,
                        QStringLiteral("a %1 without a start-up logo beside it: no set")
                            .arg(QLatin1String(screenNames[picture])));
        return;
    }
    PlannedSet set;
    set.singleLogo = !group.pictures[WaitingPicture] && !group.pictures[ShutDownPicture];
    set.where = group.pictures[StartUpPicture]->where;
    QStringList notes;
    QStringList files;
    for (int picture = 0; picture < PictureCount; ++picture) {
        if (!group.pictures[picture])
            continue;
        set.pictures[picture] = group.pictures[picture]->bytes;
        files << pictureFileName(picture);
        for (const QString &note : group.pictures[picture]->notes)
            notes << pictureFileName(picture) + QLatin1Char(' ') + note;
    }
    // Done before firstAnimatedOf below, so that the note tells what will be stored: 236 here
    // gives "animated 236-255".
    if (m_options.animateFrom > 0)
        set.pictures[StartUpPicture] = withFirstAnimated(set.pictures[StartUpPicture], m_options.animateFrom);
    const int first = firstAnimatedOf(set.pictures[StartUpPicture]);
    notes << (first > 0 ? QStringLiteral("animated %1-255").arg(first) : QStringLiteral("no animation"));
    // A single-logo set needs no such notes, as its files line already says "LOGO.SYS only".
    if (!set.singleLogo)
        for (int picture = WaitingPicture; picture < PictureCount; ++picture)
            if (!group.pictures[picture])
                notes << QStringLiteral("no %1").arg(pictureFileName(picture));
    set.files = set.singleLogo ? QStringLiteral("LOGO.SYS only") : files.join(QStringLiteral(", "));
    set.notes = notes.join(QStringLiteral("; "));
    // Pack "BJ" with stem "e1" gives "BJ e1"; without a stem the folder's name serves, and
    // packSetName drops it when it is blank or repeats the pack's.
    set.name = packSetName({contents.name, group.stem.isEmpty() ? group.folderName : group.stem});
    // Added after packSetName, which cuts this ending off.
    if (set.singleLogo)
        set.name += QStringLiteral(".sls");
    m_plan->sets.push_back(std::move(set));
}

void Planner::plan(const PackContents &contents)
{
    for (const PackSkip &skip : contents.skipped) {
        if (skip.refused)
            refused(skip.where, skip.why);
        else
            skipped(skip.where, skip.why);
    }
    // In the order they first come, grouped by folder, then by stem.
    std::vector<Group> groups;
    // Holds indexes rather than pointers, as groups moves its elements when it grows. The vector
    // keeps the order of arrival, which the map would lose.
    std::map<QString, size_t> groupAt;
    for (const PackEntry &entry : contents.entries) {
        const EntryRole role = entryRole(entry.name);
        if (!role.skipped.isEmpty()) {
            skipped(entry.where, role.skipped);
            continue;
        }
        // Judged before its group is looked up, so an entry left out never starts a group.
        std::optional<Candidate> candidate = judge(entry, role);
        if (!candidate)
            continue;
        // The line break keeps folder "a" with stem "bc" apart from folder "ab" with stem "c".
        // Letter case is ignored in the stem but counts in the folder.
        const QString key = entry.folder + QLatin1Char('\n') + role.stem.toLower();
        auto found = groupAt.find(key);
        if (found == groupAt.end()) {
            found = groupAt.emplace(key, groups.size()).first;
            groups.push_back(Group{role.stem, entry.folderName, {}});
        }
        place(groups[found->second], role.picture, std::move(*candidate));
    }
    // Waits for the last entry, since a start-up logo may come after its other screens.
    for (const Group &group : groups)
        planSet(contents, group);
}

} // namespace

PackPlan planPack(const PackContents &contents, const ImportOptions &options)
{
    PackPlan plan;
    Planner(options, &plan).plan(contents);
    return plan;
}

} // namespace core
