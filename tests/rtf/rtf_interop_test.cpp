// RTF that other writers make, read as LibreOffice reads it: small hand-made documents of
// each cause that made a real file read differently (list labels, fonts named after symbol
// fonts, tables, fields). Each case records our text and LibreOffice's text export of the
// same document (soffice --headless --convert-to "txt:Text (encoded):UTF8", LibreOffice 7.4
// on Debian 12). Where the words differ, the case says why our reading is the sounder one.
// Words are compared, not blanks: LibreOffice's text export indents list paragraphs by four
// spaces a level, puts a space after a label and each table cell on a line of its own, where
// the notes keep a label's tab and a row's cells on one line, separated by tabs.

#include <gtest/gtest.h>
#include <QTextDocument>
#include <ctime>
#include <iostream>
#include <sstream>
#include <vector>

#include "rtf_test_util.h"
#include "support/test_support.h"

namespace vantor::notes::testing {
namespace {

struct InteropCase {
  // The group a case belongs to, such as lists, tables or fields; together with name it only
  // labels the case in the failure trace.
  const char* cause;
  const char* name;
  // The same bytes go to readRtf and, written to a file, to LibreOffice, so both readers see one
  // document, malformed ones included.
  const char* rtf;
  // Compared whole, tabs included, after ourText turns CRLF into LF; a table row keeps a tab after
  // each cell ("a\tb\t") and an empty list paragraph keeps its label's tab ("2.\t").
  const char* ours;           // our text, lines separated by LF
  // Compared word by word only, so its indentation and line layout don't matter; it may hold the
  // {today} mark, which withDay replaces with the conversion's day before comparing.
  const char* libreOffice;    // LibreOffice's text export
  // Setting it turns the words check around: a case with an explanation fails when our words and
  // LibreOffice's are the same, so an explanation can't outlive the difference it explains. The
  // default lets cases whose words agree give only five fields.
  const char* why = nullptr;  // why our words differ from LibreOffice's, where they do
};

// clang-format off
const InteropCase kCases[] = {
    {"lists", "symbol listtext bullet",
     R"rtf({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}\pard{\listtext\f3\'b7\tab}First\par{\listtext\f3\'b7\tab}Second\par})rtf",
     "\u2022\tFirst\n\u2022\tSecond",
     "First\nSecond",
     "LibreOffice drops a label stored without a list it knows (\\listtext, \\pntext); the stored label is what the writer meant to show"},
    {"lists", "Word listtext after \\plain",
     R"rtf({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}\pard\plain{\listtext\pard\plain\f3\fs20\loch\af3\hich\af3\dbch\af0 \'b7\tab}First\par})rtf",
     "\u2022\tFirst",
     "First",
     "LibreOffice drops a label stored without a list it knows (\\listtext, \\pntext); the stored label is what the writer meant to show"},
    {"lists", "listtext of a \\ls list: the table's label",
     R"rtf({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}{\*\listtable{\list\listtemplateid1\listhybrid{\listlevel\levelnfc23\levelnfcn23\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\leveltemplateid2\'01\u-3913 ?;}{\levelnumbers;}\f3\fbias0 \fi-360\li720\lin720 }{\listlevel\levelnfc4\levelnfcn4\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\leveltemplateid3\'02\'01.;}{\levelnumbers\'01;}\fi-360\li1440\lin1440 }{\listlevel\levelnfc0\levelfollow0\levelstartat3{\leveltext\'04\'00.\'02);}{\levelnumbers\'01\'03;}\fi-360\li2160 }\listid100}{\list\listtemplateid2{\listlevel\levelnfc0\levelfollow0\levelstartat1{\leveltext\'02\'00.;}{\levelnumbers\'01;}\fi-360\li720}{\listlevel\levelnfc2\levelfollow1\levelstartat1{\leveltext\'02\'01);}{\levelnumbers\'01;}\fi-360\li1440}\listid200}}{\*\listoverridetable{\listoverride\listid100\listoverridecount0\ls1}{\listoverride\listid200\listoverridecount0\ls2}}\pard\ls1\ilvl0{\listtext\f3\'b7\tab}One\par\pard\ls1\ilvl1{\listtext\f0 a.\tab}Two\par\pard\ls1\ilvl1{\listtext\f0 b.\tab}Three\par\pard\ls1\ilvl0{\listtext\f3\'b7\tab}Four\par})rtf",
     "\u2022\tOne\na.\tTwo\nb.\tThree\n\u2022\tFour",
     "    \u2022 One\n        a. Two\n        b. Three\n    \u2022 Four"},
    {"lists", "\\ls and \\ilvl without listtext",
     R"rtf({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}{\*\listtable{\list\listtemplateid1\listhybrid{\listlevel\levelnfc23\levelnfcn23\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\leveltemplateid2\'01\u-3913 ?;}{\levelnumbers;}\f3\fbias0 \fi-360\li720\lin720 }{\listlevel\levelnfc4\levelnfcn4\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\leveltemplateid3\'02\'01.;}{\levelnumbers\'01;}\fi-360\li1440\lin1440 }{\listlevel\levelnfc0\levelfollow0\levelstartat3{\leveltext\'04\'00.\'02);}{\levelnumbers\'01\'03;}\fi-360\li2160 }\listid100}{\list\listtemplateid2{\listlevel\levelnfc0\levelfollow0\levelstartat1{\leveltext\'02\'00.;}{\levelnumbers\'01;}\fi-360\li720}{\listlevel\levelnfc2\levelfollow1\levelstartat1{\leveltext\'02\'01);}{\levelnumbers\'01;}\fi-360\li1440}\listid200}}{\*\listoverridetable{\listoverride\listid100\listoverridecount0\ls1}{\listoverride\listid200\listoverridecount0\ls2}}\pard\ls2 One\par\pard\ls2 Two\par\pard\ls2\ilvl1 Sub\par\pard\ls2\ilvl1 Sub2\par\pard\ls2 Three\par\pard Plain\par})rtf",
     "1.\tOne\n2.\tTwo\ni) Sub\nii) Sub2\n3.\tThree\nPlain",
     "    1. One\n    2. Two\n        i) Sub\n        ii) Sub2\n    3. Three\nPlain"},
    {"lists", "stored label of the wrong level",
     R"rtf({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}{\*\listtable{\list\listtemplateid1\listhybrid{\listlevel\levelnfc23\levelnfcn23\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\leveltemplateid2\'01\u-3913 ?;}{\levelnumbers;}\f3\fbias0 \fi-360\li720\lin720 }{\listlevel\levelnfc4\levelnfcn4\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\leveltemplateid3\'02\'01.;}{\levelnumbers\'01;}\fi-360\li1440\lin1440 }{\listlevel\levelnfc0\levelfollow0\levelstartat3{\leveltext\'04\'00.\'02);}{\levelnumbers\'01\'03;}\fi-360\li2160 }\listid100}{\list\listtemplateid2{\listlevel\levelnfc0\levelfollow0\levelstartat1{\leveltext\'02\'00.;}{\levelnumbers\'01;}\fi-360\li720}{\listlevel\levelnfc2\levelfollow1\levelstartat1{\leveltext\'02\'01);}{\levelnumbers\'01;}\fi-360\li1440}\listid200}}{\*\listoverridetable{\listoverride\listid100\listoverridecount0\ls1}{\listoverride\listid200\listoverridecount0\ls2}}\pard\ls1\ilvl0{\listtext\f0 a.\tab}One\par})rtf",
     "\u2022\tOne",
     "    \u2022 One"},
    {"lists", "Word 95 \\pntext and \\pn",
     R"rtf({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}{\*\pnseclvl1\pnucrm\pnstart1\pnindent720\pnhang{\pntxta .}}{\*\pnseclvl2\pnucltr\pnstart1\pnindent720\pnhang{\pntxta .}}{\*\pnseclvl3\pndec\pnstart1\pnindent720\pnhang{\pntxta .}}\pard{\pntext\f3\'b7\tab}{\*\pn\pnlvlblt\pnf3\pnindent360{\pntxtb\'b7}}Bullet\par\pard{\pntext 1.\tab}{\*\pn\pnlvlbody\pndec\pnstart1{\pntxta .}}One\par{\pntext 2.\tab}{\*\pn\pnlvlbody\pndec\pnstart1{\pntxta .}}Two\par})rtf",
     "\u2022\tBullet\n1.\tOne\n2.\tTwo",
     "    \u2022 Bullet\n    1. One\n    2. Two"},
    {"lists", "\\pnlvl1 with its own style and no \\pntext",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}{\*\pnseclvl1\pnucrm\pnstart1\pnindent720\pnhang{\pntxta .}}{\*\pnseclvl2\pnucltr\pnstart1\pnindent720\pnhang{\pntxta .}}{\*\pnseclvl3\pndec\pnstart1\pnindent720\pnhang{\pntxta .}}\pard{\*\pn\pnlvl1\pnucrm\pnstart1{\pntxta .}}Alpha\par{\*\pn\pnlvl1\pnucrm\pnstart1{\pntxta .}}Beta\par})rtf",
     "I.\tAlpha\nII.\tBeta",
     "Alpha\nBeta",
     "LibreOffice shows no outline number of \\pnlvlN; Word shows the \\pn's own I., II."},
    {"lists", "\\pntext with \\pnlvl1",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}{\*\pnseclvl1\pnucrm\pnstart1\pnindent720\pnhang{\pntxta .}}{\*\pnseclvl2\pnucltr\pnstart1\pnindent720\pnhang{\pntxta .}}{\*\pnseclvl3\pndec\pnstart1\pnindent720\pnhang{\pntxta .}}\pard{\pntext I.\tab}{\*\pn\pnlvl1\pnucrm\pnstart1{\pntxta .}}Alpha\par{\pntext II.\tab}{\*\pn\pnlvl1\pnucrm\pnstart1{\pntxta .}}Beta\par})rtf",
     "I.\tAlpha\nII.\tBeta",
     "Alpha\nBeta",
     "LibreOffice drops both the stored label and the outline number Word shows"},
    {"lists", "\\pnlvlN naming \\pnseclvl only",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}{\*\pnseclvl1\pnucrm\pnstart1\pnindent720\pnhang{\pntxta .}}{\*\pnseclvl2\pnucltr\pnstart1\pnindent720\pnhang{\pntxta .}}{\*\pnseclvl3\pndec\pnstart1\pnindent720\pnhang{\pntxta .}}\pard{\*\pn\pnlvl1}Alpha\par{\*\pn\pnlvl2}Sub\par{\*\pn\pnlvl1}Beta\par})rtf",
     "Alpha\nSub\nBeta",
     "Alpha\nSub\nBeta"},
    {"lists", "Word 97 \\pntext, \\pn and \\ls together",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}{\*\listtable{\list\listtemplateid1\listhybrid{\listlevel\levelnfc23\levelnfcn23\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\leveltemplateid2\'01\u-3913 ?;}{\levelnumbers;}\f3\fbias0 \fi-360\li720\lin720 }{\listlevel\levelnfc4\levelnfcn4\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\leveltemplateid3\'02\'01.;}{\levelnumbers\'01;}\fi-360\li1440\lin1440 }{\listlevel\levelnfc0\levelfollow0\levelstartat3{\leveltext\'04\'00.\'02);}{\levelnumbers\'01\'03;}\fi-360\li2160 }\listid100}{\list\listtemplateid2{\listlevel\levelnfc0\levelfollow0\levelstartat1{\leveltext\'02\'00.;}{\levelnumbers\'01;}\fi-360\li720}{\listlevel\levelnfc2\levelfollow1\levelstartat1{\leveltext\'02\'01);}{\levelnumbers\'01;}\fi-360\li1440}\listid200}}{\*\listoverridetable{\listoverride\listid100\listoverridecount0\ls1}{\listoverride\listid200\listoverridecount0\ls2}}{\pntext\pard\plain\f3 \'b7\tab}\pard\plain \fi-360\li720{\*\pn \pnlvlblt\ilvl0\ls1\pnrnot0\pnf3\pnindent360\pnhang{\pntxtb \'b7}}\ls1 One\par{\pntext\pard\plain 1.\tab}\pard\plain{\*\pn \pnlvlbody\ilvl0\ls2\pnrnot0\pndec\pnstart1{\pntxta .}}\ls2 Num\par})rtf",
     "\u2022\tOne\n1.\tNum",
     "    \u2022 One\n    1. Num"},
    {"lists", "an empty list paragraph takes its number",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}{\*\listtable{\list\listtemplateid1\listhybrid{\listlevel\levelnfc23\levelnfcn23\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\leveltemplateid2\'01\u-3913 ?;}{\levelnumbers;}\f3\fbias0 \fi-360\li720\lin720 }{\listlevel\levelnfc4\levelnfcn4\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\leveltemplateid3\'02\'01.;}{\levelnumbers\'01;}\fi-360\li1440\lin1440 }{\listlevel\levelnfc0\levelfollow0\levelstartat3{\leveltext\'04\'00.\'02);}{\levelnumbers\'01\'03;}\fi-360\li2160 }\listid100}{\list\listtemplateid2{\listlevel\levelnfc0\levelfollow0\levelstartat1{\leveltext\'02\'00.;}{\levelnumbers\'01;}\fi-360\li720}{\listlevel\levelnfc2\levelfollow1\levelstartat1{\leveltext\'02\'01);}{\levelnumbers\'01;}\fi-360\li1440}\listid200}}{\*\listoverridetable{\listoverride\listid100\listoverridecount0\ls1}{\listoverride\listid200\listoverridecount0\ls2}}\pard\ls2 One\par\pard\ls2\par\pard\ls2 Three\par})rtf",
     "1.\tOne\n2.\t\n3.\tThree",
     "    1. One\n    2. \n    3. Three"},
    {"lists", "\\pntext without \\pn",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}\pard{\pntext\f3\'b7\tab}Alone\par})rtf",
     "\u2022\tAlone",
     "Alone",
     "LibreOffice drops a label stored without a list it knows (\\listtext, \\pntext); the stored label is what the writer meant to show"},
    {"lists", "\\pn bullet, no \\pntext",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}\pard{\*\pn\pnlvlblt\pnf3{\pntxtb\'b7}}Bul\par})rtf",
     "\u2022\tBul",
     "    \u2022 Bul"},
    {"lists", "multilevel decimal 1.1.",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}{\*\listtable{\list{\listlevel\levelnfc0\levelstartat1{\leveltext\'02\'00.;}{\levelnumbers\'01;}}{\listlevel\levelnfc0\levelstartat1{\leveltext\'04\'00.\'01.;}{\levelnumbers\'01\'03;}}\listid5}}{\*\listoverridetable{\listoverride\listid5\listoverridecount0\ls3}}\pard\ls3 A\par\pard\ls3\ilvl1 B\par\pard\ls3\ilvl1 C\par\pard\ls3 D\par\pard\ls3\ilvl1 E\par})rtf",
     "1.\tA\n1.1.\tB\n1.2.\tC\n2.\tD\n2.1.\tE",
     "    1. A\n        1.1. B\n        1.2. C\n    2. D\n    3. E",
     "LibreOffice loses the \\ilvl of the document's last paragraph; the level it names is kept"},
    {"lists", "roman, letters, start at 4",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}{\*\listtable{\list{\listlevel\levelnfc1\levelstartat4{\leveltext\'02\'00.;}{\levelnumbers\'01;}}{\listlevel\levelnfc3\levelstartat1{\leveltext\'03(\'01);}{\levelnumbers\'02;}}\listid6}}{\*\listoverridetable{\listoverride\listid6\listoverridecount0\ls1}}\pard\ls1 A\par\pard\ls1\ilvl1 B\par\pard\ls1 C\par\pard\ls1\ilvl1 D\par})rtf",
     "IV.\tA\n(A)\tB\nV.\tC\n(A)\tD",
     "    IV. A\n        (A) B\n    V. C\n    VI. D",
     "LibreOffice loses the \\ilvl of the document's last paragraph; the level it names is kept"},
    {"lists", "bullet level text as \\'b7 in Symbol",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}{\*\listtable{\list{\listlevel\levelnfc23\levelstartat1{\leveltext\'01\'b7;}{\levelnumbers;}\f3}\listid7}}{\*\listoverridetable{\listoverride\listid7\listoverridecount0\ls1}}\pard\ls1 A\par})rtf",
     "\u2022\tA",
     "    \u2022 A"},
    {"lists", "bullet level text as \\u8226",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}{\*\listtable{\list{\listlevel\levelnfc23\levelstartat1{\leveltext\'01\u8226 ?;}{\levelnumbers;}}\listid7}}{\*\listoverridetable{\listoverride\listid7\listoverridecount0\ls1}}\pard\ls1 A\par})rtf",
     "\u2022\tA",
     "    \u2022 A"},
    {"lists", "\\ls of no list: the stored label",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}\pard\ls9{\listtext\f3\'b7\tab}A\par})rtf",
     "\u2022\tA",
     "A",
     "LibreOffice drops a label stored without a list it knows (\\listtext, \\pntext); the stored label is what the writer meant to show"},
    {"lists", "\\ls given by a paragraph style",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}{\*\listtable{\list\listtemplateid1\listhybrid{\listlevel\levelnfc23\levelnfcn23\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\leveltemplateid2\'01\u-3913 ?;}{\levelnumbers;}\f3\fbias0 \fi-360\li720\lin720 }{\listlevel\levelnfc4\levelnfcn4\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\leveltemplateid3\'02\'01.;}{\levelnumbers\'01;}\fi-360\li1440\lin1440 }{\listlevel\levelnfc0\levelfollow0\levelstartat3{\leveltext\'04\'00.\'02);}{\levelnumbers\'01\'03;}\fi-360\li2160 }\listid100}{\list\listtemplateid2{\listlevel\levelnfc0\levelfollow0\levelstartat1{\leveltext\'02\'00.;}{\levelnumbers\'01;}\fi-360\li720}{\listlevel\levelnfc2\levelfollow1\levelstartat1{\leveltext\'02\'01);}{\levelnumbers\'01;}\fi-360\li1440}\listid200}}{\*\listoverridetable{\listoverride\listid100\listoverridecount0\ls1}{\listoverride\listid200\listoverridecount0\ls2}}{\stylesheet{\s0 Normal;}{\s5\li720\ls2 List Number;}}\pard\s5 A\par\pard\s5 B\par})rtf",
     "1.\tA\n2.\tB",
     "    1. A\n    2. B"},
    {"lists", "Wingdings square bullet",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}\pard{\listtext\f4\'a7\tab}Square\par})rtf",
     "\u25AA\tSquare",
     "Square",
     "LibreOffice drops a label stored without a list it knows (\\listtext, \\pntext); the stored label is what the writer meant to show"},
    {"lists", "\\u bullet in Symbol's private-use place",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f3\froman\fcharset2 Symbol;}{\f4\fnil\fcharset2 Wingdings;}}\pard{\listtext\f3\u-3913\'b7\tab}Pua\par})rtf",
     "\u2022\tPua",
     "Pua",
     "LibreOffice drops a label stored without a list it knows (\\listtext, \\pntext); the stored label is what the writer meant to show"},
    {"lists", "\\u8226 then \\tab: the tab is no stand-in",
     R"rtf({\rtf1\ansi\uc1 a\u8226\tab b\par})rtf",
     "a\u2022\tb",
     "a\u2022\t",
     "LibreOffice skips the 'b' after \\tab as the stand-in; a control word that is no character is not one"},
    {"lists", "\\u8226 then \\par",
     R"rtf({\rtf1\ansi\uc1 a\u8226\par b\par})rtf",
     "a\u2022\nb",
     "a\u2022",
     "LibreOffice skips the paragraph's end and the 'b'"},
    {"symbol fonts", "Symbol with \\fcharset0 is text",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f1\froman\fcharset0 Symbol;}}\f1 Plain English text\par})rtf",
     "Plain English text",
     "Plain English text"},
    {"symbol fonts", "Symbol with \\fcharset2",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f1\froman\fcharset2 Symbol;}}\f1 abc\par})rtf",
     "\u03B1\u03B2\u03C7",
     "\uF061\uF062\uF063",
     "LibreOffice keeps the symbol font's bytes as U+F0hh; the notes show what the font draws"},
    {"symbol fonts", "Symbol with no charset",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman Times New Roman;}{\f1\froman Symbol;}}\f1 abc\par})rtf",
     "\u03B1\u03B2\u03C7",
     "abc",
     "LibreOffice reads a font named Symbol without a charset as text; Word draws it with the Symbol font"},
    {"symbol fonts", "Wingdings with \\fcharset0 is text",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f1\fnil\fcharset0 Wingdings;}}\f1 Hello world\par})rtf",
     "Hello world",
     "Hello world"},
    {"symbol fonts", "Symbol \\fcharset0 \\cpg1252",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f1\froman\fcharset0\cpg1252 Symbol;}}\f1 Hello\par})rtf",
     "Hello",
     "Hello"},
    {"symbol fonts", "\\fcharset2 but \\cpg1252: the code page wins",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f1\froman\fcharset2\cpg1252 Symbol;}}\f1 Hello\par})rtf",
     "Hello",
     "Hello"},
    {"symbol fonts", "another \\fcharset2 font keeps U+F0hh",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f1\fnil\fcharset2 MT Extra;}}\f1 abc \'b7\par})rtf",
     "\uF061\uF062\uF063 \uF0B7",
     "\uF061\uF062\uF063\uF020\uF0B7",
     "LibreOffice keeps the space as U+F020 too; a space of any font is kept a space"},
    {"symbol fonts", "Symbol with \\fcharset161 is Greek text",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f1\froman\fcharset161 Symbol;}}\f1 abc \'e1\par})rtf",
     "abc \u03B1",
     "abc \u03B1"},
    {"symbol fonts", "default font named Symbol, \\fcharset0",
     R"rtf({\rtf1\ansi\deff1{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f1\fswiss\fcharset0 Symbol;}}Plain text here\par})rtf",
     "Plain text here",
     "Plain text here"},
    {"symbol fonts", "Symbol's \\uN in the private-use area",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f1\froman\fcharset2 Symbol;}}\f1 \u61633?\u61554?\par})rtf",
     "\u2111\u03C1",
     "\uF0C1\uF072",
     "LibreOffice keeps the symbol font's bytes as U+F0hh; the notes show what the font draws"},
    {"symbol fonts", "Wingdings bytes",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f4\fnil\fcharset2 Wingdings;}}\f4 \'a7\'b7\'d8\'fc\par})rtf",
     "\u25AA\uF0B7\u27A2\u2713",
     "\uF0A7\uF0B7\uF0D8\uF0FC",
     "LibreOffice keeps the symbol font's bytes as U+F0hh; the notes show what the font draws"},
    {"symbol fonts", "Symbol with \\fcharset1 (default)",
     R"rtf({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f1\froman\fcharset1 Symbol;}}\f1 abc\par})rtf",
     "\u03B1\u03B2\u03C7",
     "abc",
     "\\fcharset1 names no charset: the font's name decides, as in Word"},
    {"symbol fonts", "Symbol in a Cyrillic document",
     R"rtf({\rtf1\ansi\ansicpg1251\deff0{\fonttbl{\f0\froman\fcharset204 Times;}{\f1\fcharset2 Symbol;}}\f1 a\'b7\par})rtf",
     "\u03B1\u2022",
     "\uF061\uF0B7",
     "LibreOffice keeps the symbol font's bytes as U+F0hh; the notes show what the font draws"},
    {"tables", "rows of \\cell and \\row",
     R"rtf({\rtf1\ansi\deff0 Before\par\trowd\cellx1000\cellx2000 a\cell b\cell\row\trowd\cellx1000\cellx2000 c\cell d\cell\row After\par})rtf",
     "Before\na\tb\t\nc\td\t\nAfter",
     "Before\na\nb\nc\nd",
     "LibreOffice drops the text after the last \\row when no \\pard ends the table"},
    {"tables", "Word's \\intbl table",
     R"rtf({\rtf1\ansi\deff0\pard Before\par\trowd\trgaph108\cellx2000\cellx4000\pard\intbl One\cell Two words\cell\row\pard\intbl Three\cell Four\cell\row\pard After\par})rtf",
     "Before\nOne\tTwo words\t\nThree\tFour\t\nAfter",
     "Before\nOne\nTwo words\nThree\nFour\nAfter"},
    {"tables", "a cell of two paragraphs",
     R"rtf({\rtf1\ansi\deff0\trowd\cellx2000\cellx4000\pard\intbl first\par second\cell other\cell\row\pard After\par})rtf",
     "first\nsecond\tother\t\nAfter",
     "first\nsecond\nother\nAfter"},
    {"tables", "nested table: \\itap, \\nestcell, \\nestrow",
     R"rtf({\rtf1\ansi\deff0\trowd\cellx4000\cellx8000\pard\intbl outer1\par\pard\intbl\itap2 in1\nestcell in2\nestcell{\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow}{\nonesttables\par}\pard\intbl\itap1 \cell outer2\cell\row\pard After\par})rtf",
     "outer1\nin1\tin2\t\touter2\t\nAfter",
     "outer1\nin1\nin2\n\nouter2\nAfter"},
    {"tables", "empty cells",
     R"rtf({\rtf1\ansi\deff0\trowd\cellx1000\cellx2000\cellx3000\pard\intbl a\cell\cell c\cell\row\pard z\par})rtf",
     "a\t\tc\t\nz",
     "a\n\nc\nz"},
    {"tables", "\\nestcell without an outer table",
     R"rtf({\rtf1\ansi\deff0\pard\intbl\itap2 x\nestcell y\nestcell\nestrow\pard After\par})rtf",
     "x\ty\t\nAfter",
     "After",
     "LibreOffice reads this malformed table as empty; its text is kept"},
    {"tables", "\\row without \\trowd",
     R"rtf({\rtf1\ansi\deff0\pard\intbl a\cell b\cell\row\pard After\par})rtf",
     "a\tb\t\nAfter",
     "\nAfter",
     "LibreOffice reads this malformed table as empty; its text is kept"},
    {"tables", "cells without \\row",
     R"rtf({\rtf1\ansi\deff0\trowd\cellx1000\cellx2000\pard\intbl a\cell b\cell\pard After\par})rtf",
     "a\tb\tAfter",
     "",
     "LibreOffice reads the whole document as empty"},
    {"fields", "PAGE \\\\* MERGEFORMAT",
     R"rtf({\rtf1\ansi\deff0 Page {\field{\*\fldinst {PAGE \\* MERGEFORMAT }}{\fldrslt {3}}} of {\field{\*\fldinst NUMPAGES \\* MERGEFORMAT}{\fldrslt 9}}\par})rtf",
     "Page 3 of 9",
     "Page 1 of 1",
     "LibreOffice computes page numbers and dates anew; a note has no pages, the stored result is kept"},
    {"fields", "PAGE \\* MERGEFORMAT",
     R"rtf({\rtf1\ansi\deff0 Page {\field{\*\fldinst PAGE \* MERGEFORMAT}{\fldrslt 3}} end\par})rtf",
     "Page 3 end",
     "Page 1 end",
     "LibreOffice computes page numbers and dates anew; a note has no pages, the stored result is kept"},
    {"fields", "formula with \\\\# number format",
     R"rtf({\rtf1\ansi\deff0 Total {\field{\*\fldinst { =SUM(ABOVE) \\# "#,##0.00" }}{\fldrslt {1,234.50}}} EUR\par})rtf",
     "Total 1,234.50 EUR",
     "Total 1,234.50 EUR"},
    {"fields", "FORMTEXT",
     R"rtf({\rtf1\ansi\deff0 Name: {\field{\*\fldinst { FORMTEXT }{\*\datafield 8001000000000000044e616d6500}{\*\formfield{\fftype0\ffownhelp\ffownstat\fftypetxt0{\*\ffname Name}{\*\ffdeftext John}}}}{\fldrslt {\noproof John}}} Smith\par})rtf",
     "Name: John Smith",
     "Name: John Smith"},
    {"fields", "FORMCHECKBOX",
     R"rtf({\rtf1\ansi\deff0 {\field{\*\fldinst { FORMCHECKBOX }{\*\formfield{\fftype1\ffres25\fftypetxt0\ffhps20\ffdefres1{\*\ffname Check1}}}}{\fldrslt }} Agree\par})rtf",
     " Agree",
     " Agree"},
    {"fields", "FORMDROPDOWN",
     R"rtf({\rtf1\ansi\deff0 Pick {\field{\*\fldinst { FORMDROPDOWN }{\*\formfield{\fftype2\ffres1\ffdefres0{\*\ffname D}{\*\ffl Red}{\*\ffl Blue}}}}{\fldrslt }} done\par})rtf",
     "Pick  done",
     "Pick  done"},
    {"fields", "DATE with \\\\@ format",
     R"rtf({\rtf1\ansi\deff0 A {\field{\fldinst DATE \\@ "d MMMM yyyy"}{\fldrslt 1 May 2020}} B\par})rtf",
     "A 1 May 2020 B",
     "A {today} B",
     "LibreOffice computes page numbers and dates anew; a note has no pages, the stored result is kept"},
    {"fields", "field without \\fldrslt",
     R"rtf({\rtf1\ansi\deff0 A {\field{\*\fldinst PAGE}} B\par})rtf",
     "A  B",
     "A 1 B",
     "LibreOffice computes page numbers and dates anew; a note has no pages, the stored result is kept"},
    {"fields", "field in a hyperlink's result",
     R"rtf({\rtf1\ansi\deff0 A {\field{\*\fldinst HYPERLINK "http://x/"}{\fldrslt {\field{\*\fldinst PAGE}{\fldrslt 5}} link}} B\par})rtf",
     "A 5 link B",
     "A 1 link B",
     "LibreOffice computes page numbers and dates anew; a note has no pages, the stored result is kept"},
    {"fields", "field in an instruction",
     R"rtf({\rtf1\ansi\deff0 A {\field{\*\fldinst IF {\field{\*\fldinst PAGE}{\fldrslt 1}} = 1 "one" "many"}{\fldrslt one}} B\par})rtf",
     "A one B",
     "A 1one B",
     "LibreOffice shows the inner field of the IF instruction as well as the result"},
    {"fields", "\\*\\fldrslt",
     R"rtf({\rtf1\ansi\deff0 A {\field{\*\fldinst SEQ Figure \\* ARABIC}{\*\fldrslt 2}} B\par})rtf",
     "A 2 B",
     "A 2 B"},
    {"fields", "FORMTEXT of en spaces",
     R"rtf({\rtf1\ansi\deff0 X {\field{\*\fldinst { FORMTEXT }{\*\formfield{\fftype0{\*\ffname T}}}}{\fldrslt {\u8194\'20\u8194\'20\u8194\'20\u8194\'20\u8194\'20}}} Y\par})rtf",
     "X \u2002\u2002\u2002\u2002\u2002 Y",
     "X \u2002\u2002\u2002\u2002\u2002 Y"},
    {"fields", "\\datafield without \\*",
     R"rtf({\rtf1\ansi\deff0 N {\field{\*\fldinst {FORMTEXT }{\datafield 0001}}{\fldrslt Val}} M\par})rtf",
     "N Val M",
     "N Val M"},
    {"fields", "SYMBOL field",
     R"rtf({\rtf1\ansi\deff0 A {\field\fldpriv{\*\fldinst {SYMBOL 183 \\f "Symbol" \\s 10}}{\fldrslt {\f1 x}}} B\par})rtf",
     "A x B",
     "A \u00B7x B",
     "LibreOffice shows the SYMBOL field's character and its result"},
};
// clang-format on

std::string ourText(const char* rtf) {
  // Reads the RTF into a fresh document with readRtf, then takes plainText's export, whose lines
  // end in CRLF.
  QTextDocument document;
  readRtf(rtf, document);
  std::string text = plainText(document);
  // Turns each CRLF into LF so the expected texts can be written with \n:
  // "Before\r\na\tb\t\r\nAfter" becomes "Before\na\tb\t\nAfter". Each search starts again from the
  // beginning, which ends because a replacement never leaves a CRLF behind; a lone CR or LF stays
  // as it is.
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
  return text;
}

// LibreOffice writes a DATE field's result anew on the day it converts; "{today}" in a
// recorded text stands for that day, written as the field's "d MMMM yyyy".
std::string withDay(std::string text, const std::string& day) {
  // Only the first mark is replaced; a text without it comes back unchanged, as do all recorded
  // texts but the DATE field case's. The text is taken by value, so the case table itself is never
  // altered.
  const std::string mark = "{today}";
  if (std::size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), day);
  return text;
}

// Formats the current local date in the field's "d MMMM yyyy" shape: "%-d" is the day without a
// leading zero (a glibc extension to strftime), so the ninth prints as 9, not 09; "%B" is the full
// month name of the current C locale and "%Y" the four-digit year.
std::string todayAsDayMonthYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's tm rather than a shared static one.
  localtime_r(&now, &local);
  char out[64];
  std::strftime(out, sizeof out, "%-d %B %Y", &local);
  return out;
}

// Splits on every run of whitespace by stream extraction, so spaces, tabs, LF and CRLF all
// separate words while indentation and empty lines vanish: LibreOffice's "    1. One\n" and our
// "1.\tOne" both give {"1.", "One"}. The empty-cells case's "a\t\tc\t\nz" and LibreOffice's
// "a\n\nc\nz" both give {a, c, z}, so that case needs no why. Blanks inside a line still part
// words, so "a b" and "ab" differ.
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Checks every case against the notes' reader alone; it runs no LibreOffice, so it needs none
// installed.
TEST(RtfInterop, ReadsEachCause) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.cause) + ": " + c.name);
    // Exact text: a change in the blanks or tabs of our reading fails here even though the
    // LibreOffice comparison ignores them.
    EXPECT_EQ(ourText(c.rtf), c.ours);
    // Every difference from LibreOffice's words is one the case explains.
    if (!c.why) {
      // Without a why, the words must agree, as "    1. One\n    2. Two" does with
      // "1.\tOne\n2.\tTwo".
      EXPECT_EQ(wordsOf(c.ours), wordsOf(c.libreOffice)) << c.libreOffice;
    } else {
      // With a why the words must differ, as for cells without \row, where ours gives three words
      // and LibreOffice's empty text none; a case whose readings come to agree fails until its why
      // is removed.
      EXPECT_NE(wordsOf(c.ours), wordsOf(c.libreOffice)) << "explained but the same";
    }
  }
}

// The recorded LibreOffice text is what this machine's LibreOffice gives: all cases in one
// soffice call, with a profile of its own in a temporary folder and no network. The records
// are LibreOffice 7.4's (Debian 12); another version reads some cases otherwise (Debian 13's
// numbers nested lists as we do), so there the differences are only counted.
TEST(RtfInterop, LibreOfficeGivesTheRecordedWords) {
  // The version line decides whether the records are asserted; only output beginning "LibreOffice
  // 7.4." counts, as rfind with start 0 tests just the beginning.
  const std::string version = test::runCommand("soffice --version").output;
  const bool recordedVersion = version.rfind("LibreOffice 7.4.", 0) == 0;
  test::TempDir dir;
  std::vector<std::string> names;
  // Each case gets its own file, case100, case101 and so on by its index, and the same index later
  // pairs names[i] with kCases[i] when the outputs are read back.
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    names.push_back("case" + std::to_string(100 + i));
    test::writeFile(dir.file(names.back() + ".rtf"), kCases[i].rtf);
  }
  // The shell expands *.rtf inside the temporary folder, so one soffice run converts every case,
  // and as soffice writes to the working directory each .txt lands beside its .rtf. HOME and the
  // profile given by UserInstallation point into the same folder, and soffice with all its
  // arguments is handed to the wrapper script from the source tree.
  std::string command =
      "cd " + test::shellQuote(dir.path()) + " && HOME=" + test::shellQuote(dir.path()) + " bash " +
      test::shellQuote(std::string(VANTOR_SOURCE_DIR) + "/scripts/in-private-net.sh") +
      " soffice -env:UserInstallation=file://" + dir.path() +
      "/profile --headless --convert-to 'txt:Text (encoded):UTF8' *.rtf";
  // The day is taken on both sides of the conversion, because LibreOffice writes the DATE field's
  // day at some moment between the two; a run that starts before midnight and ends after gets two
  // different days.
  const std::string dayBefore = todayAsDayMonthYear();
  test::CommandResult result = test::runCommand(command);
  // A failed conversion stops the test here with soffice's output in the message, as nothing below
  // can be checked without the .txt files.
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const std::string dayAfter = todayAsDayMonthYear();
  // agree counts cases whose words equal what this LibreOffice wrote; differ counts cases whose
  // output departs from the records.
  int agree = 0, differ = 0;
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    // For each case the record is chosen by day: with the day after the conversion if its words
    // match the output, else with the day before; for every record without the mark both choices
    // give the same text.
    const InteropCase& c = kCases[i];
    SCOPED_TRACE(std::string(c.cause) + ": " + c.name);
    // soffice names each output after its input, so case100.rtf gives case100.txt.
    std::string text = test::readFile(dir.file(names[i] + ".txt"));
    // The UTF8 text filter may begin the file with the three-byte UTF-8 byte order mark; left in,
    // it would stick to the first word and make it differ.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    // The conversion may run across midnight: either day is the recorded text.
    const std::string recorded = wordsOf(text) == wordsOf(withDay(c.libreOffice, dayAfter))
                                     ? withDay(c.libreOffice, dayAfter)
                                     : withDay(c.libreOffice, dayBefore);
    // Only the recorded version has to match the records word for word; on another version the
    // loop still runs to count differences and agreements.
    if (recordedVersion) {
      EXPECT_EQ(wordsOf(text), wordsOf(recorded)) << text;
    }
    // A bool adds as 0 or 1: one for each case whose words here aren't the recorded ones.
    differ += wordsOf(text) != wordsOf(recorded);
    // Compared with this machine's actual output rather than the record, so the printed figure
    // describes the LibreOffice that really ran; with the records matching, it tracks the cases
    // that carry no why.
    agree += wordsOf(c.ours) == wordsOf(text);
  }
  // Printed on every run, also when the test is skipped just below.
  std::cout << "our words are LibreOffice's in " << agree << " of " << std::size(kCases)
            << " cases; the others say why\n";
  // On another version the test ends as skipped rather than passed and reports how many cases read
  // otherwise; the only assertion that applies there, the conversion's exit code, has already run.
  if (!recordedVersion)
    GTEST_SKIP() << differ << " cases read otherwise than the records of LibreOffice 7.4 in "
                 << version;
}

}  // namespace
}  // namespace vantor::notes::testing
