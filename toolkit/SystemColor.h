#pragma once
#include <QColor>
#include <QtGlobal>

namespace toolkit {

// The colour values of the classic toolkit: 0x80000000 + an index names a system colour
// of the standard Windows 95 scheme (0x8000000D highlight, 0x8000000F button face, ...);
// any other value is 0x00BBGGRR. An unknown system index gives black.
QColor vbColor(quint32 value);

// System colour values the forms use by name.
namespace SystemColor {
constexpr quint32 ScrollBars = 0x80000000;
constexpr quint32 Desktop = 0x80000001;
constexpr quint32 ActiveTitleBar = 0x80000002;
constexpr quint32 InactiveTitleBar = 0x80000003;
constexpr quint32 MenuBar = 0x80000004;
constexpr quint32 WindowBackground = 0x80000005;
constexpr quint32 WindowFrame = 0x80000006;
constexpr quint32 MenuText = 0x80000007;
constexpr quint32 WindowText = 0x80000008;
constexpr quint32 TitleBarText = 0x80000009;
constexpr quint32 ActiveBorder = 0x8000000A;
constexpr quint32 InactiveBorder = 0x8000000B;
constexpr quint32 ApplicationWorkspace = 0x8000000C;
constexpr quint32 Highlight = 0x8000000D;
constexpr quint32 HighlightText = 0x8000000E;
constexpr quint32 ButtonFace = 0x8000000F;
constexpr quint32 ButtonShadow = 0x80000010;
constexpr quint32 GrayText = 0x80000011;
constexpr quint32 ButtonText = 0x80000012;
constexpr quint32 InactiveCaptionText = 0x80000013;
constexpr quint32 ButtonHighlight = 0x80000014;
constexpr quint32 ThreeDDarkShadow = 0x80000015;
constexpr quint32 ThreeDLight = 0x80000016;
constexpr quint32 InfoText = 0x80000017;
constexpr quint32 InfoBackground = 0x80000018;
} // namespace SystemColor

} // namespace toolkit
