// Every line the add-on writes to the host's report, side by side, so that they are read and
// changed together; ReportMessage puts "tolvo. Nordlint: " before each. The person is addressed
// formally and told, in an architect's words, what happened to the project's north, why, and
// what to do: never of the add-on's own bookkeeping. The lines of a switch and the position
// outside the area are built around angles and numbers, so they stand here as their pieces.
#pragma once

namespace nordlint::reports {

// --- a switch that was made ---
constexpr const char* TrueNorthIs = "skutečný sever ";
constexpr const char* FromCartographic = " (kartografický ";
constexpr const char* MinusConvergence = " − meridiánová konvergence "; // U+2212, not a hyphen
constexpr const char* CartographicNorthIs = "kartografický sever ";
constexpr const char* FromTrue = " (skutečný ";
constexpr const char* PlusConvergence = " + meridiánová konvergence ";
constexpr const char* SwitchLineEnd = ").";
constexpr const char* PlainLineEnd = ".";

// --- a switch that was not made ---
constexpr const char* LockedByView =
    "sever podle zobrazení nelze změnit (Umístění není k dispozici, v Teamworku "
    "je třeba ho rezervovat).";
constexpr const char* PlaceUnreadable = "Umístění projektu se nepodařilo přečíst.";
constexpr const char* NorthUnreadable = "Sever projektu se nepodařilo přečíst.";
constexpr const char* NorthNotChanged = "sever projektu se nepodařilo změnit.";
constexpr const char* InvalidAngle = "Neplatný úhel severu.";
// "Poloha projektu (49.0000° s. š., 11.0000° v. d.) je mimo …", the numbers with a decimal point.
constexpr const char* OutsideAreaLatitude = "Poloha projektu (";
constexpr const char* OutsideAreaLongitude = "° s. š., ";
constexpr const char* OutsideAreaEnd =
    "° v. d.) je mimo ČR a SR – meridiánovou konvergenci S-JTSK nelze určit. Zkontroluj polohu v Umístění "
    "projektu.";

// Which north is in force could not be read from the project, or what it holds is impossible.
constexpr const char* RecordUnreadable =
    "z projektu se nepodařilo přečíst, který sever platí; sever projektu zůstal beze změny.";
constexpr const char* RecordAbsurd =
    "sever projektu zůstal beze změny: údaj o tom, který sever platí, je v projektu poškozený (meridiánová "
    "konvergence nebo kartografický sever mimo možné meze). Nastavte sever ručně v Umístění projektu, nebo "
    "otevřete starší uloženou kopii projektu.";

// The north went back, but the 3D window's sun did not.
constexpr const char* SunNotBack =
    "sever projektu se nepodařilo změnit a slunce ve 3D okně se nepodařilo vrátit do původní polohy. "
    "Zkontrolujte polohu slunce v nastavení slunce pro 3D okno.";

// The north stayed changed and the project could not be told which north it holds: the next
// switch would go the wrong way. "sever projektu zůstal na 82,18°, ale … ručně zpět na 90,00°."
constexpr const char* StuckNorthAt = "sever projektu zůstal na ";
constexpr const char* StuckBecause = ", ale do projektu se nepodařilo uložit, který sever platí, a změnu se "
                                     "nepodařilo vrátit. Nastavte sever v Umístění projektu ručně zpět na ";
constexpr const char* StuckEnd = ".";

// --- a view's choice in the palette ---
constexpr const char* ViewTableUnreadable =
    "volba se neuložila a sever projektu zůstal beze změny: z projektu se nepodařilo přečíst volby severu "
    "pro zobrazení. Nastavte volbu znovu.";
constexpr const char* ViewTableNotOurs =
    "volba se neuložila a sever projektu zůstal beze změny: volby severu pro zobrazení uložila do projektu "
    "jiná verze doplňku a tato verze by je přepsala. Nainstalujte nejnovější verzi doplňku a volbu "
    "nastavte znovu.";
// The choice is stored; only the switch it asks for could not be made.
constexpr const char* ChoiceStoredRecordUnreadable =
    "volba pro zobrazení se uložila, ale z projektu se nepodařilo přečíst, který sever platí; sever "
    "projektu zůstal beze změny.";
constexpr const char* ChoiceStoredRecordAbsurd =
    "volba pro zobrazení se uložila, ale údaj o tom, který sever platí, je v projektu poškozený; sever "
    "projektu zůstal beze změny. Nastavte sever ručně v Umístění projektu.";

// --- the palette ---
constexpr const char* PaletteNotOpened = "paletu se nepodařilo otevřít.";

} // namespace nordlint::reports
