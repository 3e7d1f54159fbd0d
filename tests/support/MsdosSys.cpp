/*
 * Joins fixed MSDOS.SYS lines with the caller's Logo line and Windows folder, then appends
 * distinct padding lines.
 */
#include "tests/support/MsdosSys.h"

QByteArray msdosSys(const QByteArray &logoLine, const QByteArray &winDir)
{
    QByteArray bytes = "[Paths]\r\n"
                       "WinDir=" + winDir + "\r\n"
                       "WinBootDir=" + winDir + "\r\n"
                       "HostWinBootDrv=C\r\n"
                       "\r\n"
                       "[Options]\r\n"
                       "BootMulti=1\r\n"
                       "BootGUI=1\r\n"
                       + logoLine
                       + "Network=1\r\n"
                         ";\r\n"
                         ";The following lines are required for compatibility with other programs.\r\n"
                         ";Do not remove them (MSDOS.SYS needs to be >1024 bytes).\r\n";
    // Each padding line its own, so a line lost, doubled or moved shows.
    for (int i = 0; i < 14; ++i)
        bytes += ';' + QByteArray(68, char('a' + i)) + "\r\n";
    // Each padding line is 71 bytes with its semicolon and CR LF; the fourteen, lettered a to n,
    // make 994, and the text before them carries the total past 1024.
    return bytes;
}
