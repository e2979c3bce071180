#pragma once

#include <QString>

// The style sheet at the resource path adapted to the DPI: every pixel length scaled,
// image paths into the folder of the image multiplier; "" when there is no such sheet.
QString loadScreenShotStyleSheet(const QString& path);

// The family the tool's style sheets and texts name is a Windows font: it is mapped to
// the CJK font of the system, so that the Chinese texts render. Once per process.
void registerScreenShotFonts();
