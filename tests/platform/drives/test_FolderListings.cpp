#include "platform/files/FileServices.h"
#include "tests/support/HostFiles.h"
#include "tests/support/TestMachine.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A folder whose listing the layer has taken, and a file that another program then puts
// into it behind the layer's back.
class ListedFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine.writeFile("C/Sets/old.bmp", "BM");
        machine.makeFolder("C/Sets/Old Set");
        ASSERT_TRUE(machine.open());
        folder = machine.hostPath("C/Sets");
    }

    // Lists the folder as it is now, with a modification time of the given age.
    void listAtAge(int secondsAgo)
    {
        ASSERT_TRUE(hostfiles::setAge(folder, secondsAgo));
        ASSERT_EQ(Dir("C:\\Sets\\*.bmp"), QStringList({"old.bmp"}));
    }

    // Adds a file on the host and gives the folder back the time it had.
    void addBehindTheLayer(const char *name)
    {
        const qint64 time = hostfiles::modifiedTime(folder);
        machine.writeFile(QStringLiteral("C/Sets/") + name, "BM");
        ASSERT_TRUE(hostfiles::setModifiedTime(folder, time));
    }

    TestMachine machine;
    QString folder;
};

TEST_F(ListedFolder, AnUnchangedSettledFolderIsNotRescanned)
{
    listAtAge(3600);
    addBehindTheLayer("new.bmp");
    // The listing is reused: a lookup does not rescan, so the new file is not seen yet.
    EXPECT_EQ(Dir("C:\\Sets\\*.bmp"), QStringList({"old.bmp"}));
    EXPECT_EQ(Dir("C:\\Sets\\NEW.BMP"), QStringList());
    forgetFolderListings();
    EXPECT_EQ(Dir("C:\\Sets\\*.bmp"), QStringList({"new.bmp", "old.bmp"}));
}

TEST_F(ListedFolder, AFileOfExactlyTheSameNameIsFoundWithoutARescan)
{
    listAtAge(3600);
    addBehindTheLayer("new.bmp");
    ASSERT_TRUE(hostfiles::setAge(folder, 1));
    // A changed folder: the listing is not trusted, and the exact name is found at once.
    EXPECT_EQ(Dir("C:\\Sets\\new.bmp"), QStringList({"new.bmp"}));
    EXPECT_EQ(Dir("C:\\Sets\\NEW.BMP"), QStringList({"new.bmp"}));
}

TEST_F(ListedFolder, AFolderChangedSinceItsListingIsRescanned)
{
    listAtAge(3600);
    machine.writeFile("C/Sets/new.bmp", "BM");
    ASSERT_TRUE(hostfiles::setAge(folder, 1800));
    EXPECT_EQ(Dir("C:\\Sets\\*.bmp"), QStringList({"new.bmp", "old.bmp"}));
}

TEST_F(ListedFolder, AListingTakenWithinTwoSecondsOfAChangeIsNotTrusted)
{
    // FAT keeps times to 2 seconds: a second change may leave the time as it was.
    listAtAge(0);
    addBehindTheLayer("new.bmp");
    EXPECT_EQ(Dir("C:\\Sets\\*.bmp"), QStringList({"new.bmp", "old.bmp"}));
}

struct WriteCase {
    const char *name;
    std::function<Status()> write;
    QStringList expected; // Dir("C:\Sets\*.*", folders and hidden) afterwards
};

class WritingThroughTheLayer : public ListedFolder, public ::testing::WithParamInterface<WriteCase> {};

// Every write drops the listings it touches, even where the folder's time does not move
// (as attributes do not move it) or moves within the same tick.
TEST_P(WritingThroughTheLayer, DropsTheListingsItTouches)
{
    machine.writeFile("C/source.bmp", "BM new");
    listAtAge(3600);
    const qint64 time = hostfiles::modifiedTime(folder);
    ASSERT_TRUE(GetParam().write().ok());
    ASSERT_TRUE(hostfiles::setModifiedTime(folder, time));
    EXPECT_EQ(Dir("C:\\Sets\\*.*", AttributeDirectory).join(" ").toStdString(),
              GetParam().expected.join(" ").toStdString());
}

INSTANTIATE_TEST_SUITE_P(Writes, WritingThroughTheLayer, ::testing::Values(
    WriteCase{"FileCopy", [] { return FileCopy("C:\\source.bmp", "C:\\Sets\\copy.bmp"); },
              {".", "..", "copy.bmp", "Old Set", "old.bmp"}},
    WriteCase{"Replace", [] { return writeFileReplacing("C:\\Sets\\bootcur.ini", "x"); },
              {".", "..", "bootcur.ini", "Old Set", "old.bmp"}},
    WriteCase{"Kill", [] { return Kill("C:\\Sets\\*.bmp"); }, {".", "..", "Old Set"}},
    WriteCase{"MkDir", [] { return MkDir("C:\\Sets\\New Set"); }, {".", "..", "New Set", "Old Set", "old.bmp"}},
    WriteCase{"RmDir", [] { return RmDir("C:\\Sets\\Old Set"); }, {".", "..", "old.bmp"}},
    WriteCase{"Name", [] { return Name("C:\\Sets\\Old Set", "C:\\Sets\\Renamed"); },
              {".", "..", "old.bmp", "Renamed"}},
    WriteCase{"SetAttr", [] { return SetAttr("C:\\Sets\\old.bmp", AttributeHidden); }, {".", "..", "Old Set"}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
