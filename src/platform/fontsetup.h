#pragma once
// The program's own font setup. Cards made on Windows name "Comic Sans MS",
// "Arial", "Times New Roman", "Courier New" and "Verdana"; where fontconfig
// chooses the fonts (Linux and other Unix desktops) these are mapped to free
// fonts of the same or nearly the same measures, so that a card's lines break
// where they did on Windows:
//   Comic Sans MS   -> Comic Neue
//   Arial           -> Liberation Sans
//   Times New Roman -> Liberation Serif
//   Courier New     -> Liberation Mono
//   Verdana         -> DejaVu Sans (built on Bitstream Vera, drawn to
//                      Verdana's wide measures; no free font matches it)
//
// Call once at start-up, before the QApplication is made: fontconfig reads its
// configuration once. The mapping lives in a configuration file of the
// program's own (in the user's cache folder) that includes the system's
// configuration (or the one FONTCONFIG_FILE already named) and is handed to
// fontconfig through FONTCONFIG_FILE; child processes inherit it. Without a
// fontconfig configuration on the system, and on Windows and macOS, nothing
// changes.
void SetUpFonts();
