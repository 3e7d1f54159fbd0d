/*
 * Settles which machine the organizer will run on before it starts. The program asks
 * mayShowChooser first, to know whether to build an application with widgets, then hands its
 * arguments to handleMachineOptions, which looks at the application object to see whether a window
 * is possible. A search result then goes to the list, the chooser or the opening by name. The
 * helpers that end a command share one convention: -1 means go on to the organizer, 0 or more is
 * the exit status.
 */
#include "MachineOptions.h"
#include "platform/emulators/FoundMachineFolder.h"
#include "platform/emulators/MachineByName.h"
#include "platform/emulators/MachineSearch.h"
#include "platform/machine/Machine.h"
#include "toolkit/DisplayReach.h"
#include "toolkit/MachineChooser.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

// The text goes in as an argument of %s, so a percent sign in a machine's name or folder is
// printed as it stands.
void say(FILE *stream, const QString &line) { std::fprintf(stream, "%s\n", line.toLocal8Bit().constData()); }

void complain(const QString &message) { say(stderr, QStringLiteral("bootcurator: ") + message); }

// Finding nothing is an answer too, not a failure: the status is 0 either way.
int listMachines(const platform::MachineSearch &search, bool all)
{
    if (search.offered.empty())
        say(stdout, QStringLiteral("No Windows 95, 98 or ME machine found."));
    for (const platform::FoundMachine &machine : search.offered)
        say(stdout, platform::machineLine(machine));
    // With 2 machines offered and 3 left out, --all prints five lines; without it come two lines
    // and "(3 more left out ...)". With none left out the hint is dropped.
    if (all)
        for (const platform::FoundMachine &machine : search.leftOut)
            say(stdout, platform::machineLine(machine));
    else if (!search.leftOut.empty())
        say(stdout, QStringLiteral("(%1 more left out: bootcurator --machines --all says why)").arg(search.leftOut.size()));
    return 0;
}

// Opens a found machine: 1 after saying why not, -1 when the organizer is to start.
int openFound(const platform::FoundMachine &machine)
{
    QString problem;
    // Here an empty result is the failure and the reason is in problem; openMachineNamed in
    // openNamed works the other way round and returns the reason itself.
    if (platform::useFoundMachine(machine, &problem).isEmpty()) {
        complain(problem);
        return 1;
    }
    return -1;
}

// firstStart takes the mere existence of this folder as the sign that a demo machine was made.
QString demoMachineFolder() { return platform::dataHome() + QStringLiteral("/bootcurator/machine"); }

// A start that has no machine yet: none named, none remembered, no demo made.
bool firstStart()
{
    // A BOOTCUR_MACHINE that is set but empty counts as not set.
    return qEnvironmentVariableIsEmpty("BOOTCUR_MACHINE") && platform::rememberedMachineFolder().isEmpty()
        && !QFileInfo::exists(demoMachineFolder());
}

// A display someone looks at: not Qt's off-screen platforms, which draw for nobody.
bool seenDisplay()
{
    // Prefixes are compared because Qt lets options follow the platform's name after a colon. An
    // unset variable gives an empty array, which matches neither prefix.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return toolkit::missingDisplay().isEmpty() && !platform.startsWith("offscreen") && !platform.startsWith("minimal");
}

// The chooser over the machines found; -1 to start the organizer on the choice, else the
// exit status.
int choose(const platform::MachineSearch &search)
{
    // The cast gives null for a plain QCoreApplication, which is what the program builds when
    // mayShowChooser said no. A widget made without a QApplication would abort the process.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) {
        complain(QStringLiteral("--choose shows a window: run it in a desktop session (bootcurator --machines lists the "
                                "machines, bootcurator --machine NAME opens one)"));
        return 1;
    }
    // The result is either Nothing, an index into search.offered, or another negative value that
    // stands for the demo. The order of the tests below relies on this: whatever passes both is
    // taken as the demo.
    const int chosen = toolkit::chooseMachine(search.offered, platform::rememberedAmong(search.offered));
    if (chosen == toolkit::MachineChooser::Nothing)
        return 0;
    if (chosen >= 0)
        return openFound(search.offered[size_t(chosen)]);
    // The demo, remembered as the choice: no found machine opens in its place next time.
    platform::useDemoMachine();
    return -1;
}

int openNamed(const platform::MachineSearch &search, const QString &name)
{
    if (const QString problem = platform::openMachineNamed(search, name); !problem.isEmpty()) {
        complain(problem);
        return 1;
    }
    return -1;
}

} // namespace

// Must agree with handleMachineOptions on when the chooser comes up. A lone /random gets no
// widgets, so its first start only prints a notice.
bool mayShowChooser(const QStringList &arguments)
{
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("--choose"))
        return seenDisplay();
    return arguments.isEmpty() && firstStart() && seenDisplay();
}

int handleMachineOptions(QStringList *arguments)
{
    const bool window = arguments->isEmpty();
    // Counts only as the sole argument, in any letter case; with a second word the first-start
    // search is skipped.
    const bool random = arguments->size() == 1 && arguments->first().compare(QLatin1String("/random"), Qt::CaseInsensitive) == 0;
    if ((window || random) && firstStart()) {
        // The first start asks which machine, where someone can answer; else the demo opens.
        const platform::MachineSearch search = platform::searchMachines();
        if (search.offered.empty())
            return -1;
        // Without widgets the start goes on all the same: the notice on standard error tells of
        // the machines found, and -1 lets the demo open.
        if (window && qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr)
            return choose(search);
        complain(QStringLiteral("opening the demo machine; %1 Windows machine(s) of this computer's emulators were found: "
                                "bootcurator --machines lists them, bootcurator --machine NAME opens one")
                     .arg(search.offered.size()));
        return -1;
    }
    if (arguments->isEmpty())
        return -1;
    const QString command = arguments->first();
    if (command == QLatin1String("--choose")) {
        QStringList folders;
        // Steps over pairs: "--choose --in A --in B" reads A at 1 and B at 3. A last --in with no
        // folder after it fails the size test and gets the usage.
        for (qsizetype at = 1; at < arguments->size(); at += 2) {
            if (arguments->at(at) != QLatin1String("--in") || at + 1 >= arguments->size()) {
                complain(QStringLiteral("usage: bootcurator --choose [--in FOLDER]..."));
                return 2;
            }
            folders << arguments->at(at + 1);
        }
        // The organizer is started with what is left in this list, so the chooser's own options
        // must not stay in it.
        arguments->clear();
        return choose(platform::searchMachines(folders));
    }
    // Any other first word belongs to the organizer, and the list goes on to it untouched.
    if (command != QLatin1String("--machines") && command != QLatin1String("--machine"))
        return -1;
    const bool list = command == QLatin1String("--machines");
    QStringList folders;
    QString name;
    bool all = false;
    qsizetype at = 1;
    if (!list) {
        if (arguments->size() < 2 || arguments->at(1).isEmpty()) {
            complain(QStringLiteral("--machine needs the name of a machine (bootcurator --machines lists them)"));
            return 2;
        }
        name = arguments->at(1);
        at = 2;
    }
    // For --machines an unknown word is an error. For --machine it ends the options, and at then
    // marks where the organizer's own arguments begin.
    while (at < arguments->size()) {
        const QString option = arguments->at(at);
        if (option == QLatin1String("--in") && at + 1 < arguments->size()) {
            folders << arguments->at(at + 1);
            at += 2;
        } else if (list && option == QLatin1String("--all")) {
            all = true;
            ++at;
        } else if (list) {
            complain(QStringLiteral("usage: bootcurator --machines [--all] [--in FOLDER]..."));
            return 2;
        } else {
            break;
        }
    }
    const platform::MachineSearch search = platform::searchMachines(folders);
    if (list)
        return listMachines(search, all);
    const int opened = openNamed(search, name);
    // "--machine W98 --in /vm /random" stops with at = 4, so only /random is passed on. If the
    // opening failed, the list is left alone, as the program ends with that status.
    if (opened < 0)
        *arguments = arguments->mid(at);
    return opened;
}
