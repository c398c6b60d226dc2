// The slot tables of versions 15 and 11 held against the engine's
// published lists: slot, function, ordinal, parameter count, positions by
// reference and whether the result is dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lila15/tabelle.h"

using qx::bindung::Bibliothek;
using qx::bindung::Zeile;

namespace {

// One line per slot: "slot function ordinal parameters refs kind", refs
// the positions by reference (1 = first) or "-", kind N (no result) or R.
const char* const kHaupt15 = R"(
2 LlJobOpen 10 1 - R
3 LlJobOpenLCID 12 1 - R
4 LlJobClose 11 1 - N
5 LlSetDebug 13 1 - N
6 LlGetVersion 14 1 - R
7 LlGetNotificationMessage 15 1 - R
8 LlSetNotificationMessage 16 2 - R
9 LlDefineField 18 3 2,3 R
10 LlDefineFieldExt 19 5 2,3 R
11 LlDefineFieldExtHandle 20 5 2 R
12 LlDefineFieldStart 21 1 - N
13 LlDefineVariable 22 3 2,3 R
14 LlDefineVariableExt 23 5 2,3 R
15 LlDefineVariableExtHandle 24 5 2 R
16 LlDefineVariableName 25 2 2 R
17 LlDefineVariableStart 26 1 - N
18 LlDefineSumVariable 27 3 2,3 R
19 LlDefineLayout 28 5 3,5 R
20 LlDlgEditLine 29 4 3 R
21 LlDlgEditLineEx 30 8 3,6 R
22 LlPreviewSetTempPath 31 2 2 R
23 LlPreviewDeleteFiles 32 3 2,3 R
24 LlPreviewDisplay 33 4 2,3 R
25 LlPreviewDisplayEx 34 6 2,3 R
26 LlPrint 35 1 - R
27 LlPrintAbort 36 1 - R
28 LlPrintCheckLineFit 37 1 - R
29 LlPrintEnd 38 2 - R
30 LlPrintFields 39 1 - R
31 LlPrintFieldsEnd 40 1 - R
32 LlPrintGetCurrentPage 41 1 - R
33 LlPrintGetItemsPerPage 42 1 - R
34 LlPrintGetItemsPerTable 43 1 - R
35 LlPrintGetRemainingItemsPerTable 44 2 2 R
36 LlPrintGetRemItemsPerTable 45 2 2 R
37 LlPrintGetOption 46 2 - R
38 LlPrintGetPrinterInfo 47 5 2,4 R
39 LlPrintOptionsDialog 48 3 3 R
40 LlPrintSelectOffsetEx 49 2 - R
41 LlPrintSetBoxText 50 3 2 R
42 LlPrintSetOption 51 3 - R
43 LlPrintUpdateBox 52 1 - R
44 LlPrintStart 53 5 3 R
45 LlPrintWithBoxStart 54 7 3,7 R
46 LlPrinterSetup 55 4 4 R
47 LlSelectFileDlgTitleEx 56 7 3,5 R
48 LlSetDlgboxMode 57 1 - N
49 LlGetDlgboxMode 58 0 - R
50 LlExprParse 59 3 2 R
51 LlExprType 60 2 - R
52 LlExprError 61 3 2 N
53 LlExprFree 62 2 - N
54 LlExprEvaluate 63 4 3 R
55 LlExprGetUsedVars 162 4 3 R
56 LlSetOption 64 3 - R
57 LlGetOption 65 2 - R
58 LlSetOptionString 66 3 3 R
59 LlGetOptionString 67 4 3 R
60 LlPrintSetOptionString 68 3 3 R
61 LlPrintGetOptionString 69 4 3 R
62 LlDesignerProhibitAction 70 2 - R
63 LlDesignerProhibitFunction 1 2 2 R
64 LlPrintEnableObject 71 3 2 R
65 LlSetFileExtensions 72 5 3,4,5 R
66 LlPrintGetTextCharsPrinted 73 2 2 R
67 LlPrintGetFieldCharsPrinted 74 3 2,3 R
68 LlPrintIsVariableUsed 75 2 2 R
69 LlPrintIsFieldUsed 76 2 2 R
70 LlPrintOptionsDialogTitle 77 4 3,4 R
71 LlSetPrinterToDefault 78 3 3 R
72 LlDefineSortOrderStart 79 1 - R
73 LlDefineSortOrder 80 3 2,3 R
74 LlPrintGetSortOrder 81 3 2 R
75 LlDefineGrouping 82 4 2,3,4 R
76 LlPrintGetGrouping 83 3 2 R
77 LlAddCtlSupport 84 3 3 R
78 LlPrintBeginGroup 85 3 - R
79 LlPrintEndGroup 86 3 - R
80 LlPrintGroupLine 87 3 - R
81 LlPrintGroupHeader 88 2 - R
82 LlPrintGetFilterExpression 89 3 2 R
83 LlPrintWillMatchFilter 90 1 - R
84 LlPrintDidMatchFilter 91 1 - R
85 LlGetFieldContents 93 4 2,3 R
86 LlGetVariableContents 92 4 2,3 R
87 LlGetSumVariableContents 94 4 2,3 R
88 LlGetUserVariableContents 95 4 2,3 R
89 LlGetVariableType 96 2 2 R
90 LlGetFieldType 97 2 2 R
91 LlSetPrinterDefaultsDir 200 2 2 R
92 LlCreateSketch 201 3 3 R
93 LlViewerProhibitAction 202 2 - R
94 LlPrintCopyPrinterConfiguration 203 3 2 R
95 LlSetPrinterInPrinterFile 204 6 3,5 R
96 LlRTFCreateObject 228 1 - R
97 LlRTFDeleteObject 229 2 - R
98 LlRTFSetText 230 3 3 R
99 LlRTFGetTextLength 231 3 - R
100 LlRTFGetText 232 5 4 R
101 LlRTFEditObject 233 6 - R
102 LlRTFCopyToClipboard 234 2 - R
103 LlRTFDisplay 235 6 4,6 R
104 LlRTFEditorProhibitAction 109 3 - R
105 LlRTFEditorInvokeAction 117 3 - R
106 LlDebugOutput 240 2 2 N
107 LlEnumGetFirstVar 241 2 - R
108 LlEnumGetFirstField 242 2 - R
109 LlEnumGetNextEntry 243 3 - R
110 LlEnumGetEntry 244 8 3,5,7,8 R
111 LlPrintResetObjectStates 245 1 - R
112 LlXSetParameter 246 5 3,4,5 R
113 LlXGetParameter 247 6 3,4,5 R
114 LlPrintResetProjectState 248 1 - R
115 LlDefineChartFieldStart 2 1 - N
116 LlDefineChartFieldExt 3 5 2,3 R
117 LlPrintDeclareChartRow 4 2 - R
118 LlPrintGetChartObjectCount 6 2 - R
119 LlPrintIsChartFieldUsed 5 2 2 R
120 LlGetChartFieldContents 8 4 2,3 R
121 LlEnumGetFirstChartField 9 2 - R
122 LlGetPrinterFromPrinterFile 98 8 3,5,6,8 R
123 LlPrintGetRemainingSpacePerTable 102 3 2 R
124 LlSetDefaultProjectParameter 108 4 2,3 R
125 LlGetDefaultProjectParameter 110 5 2,3,5 R
126 LlPrintSetProjectParameter 113 4 2,3 R
127 LlPrintGetProjectParameter 114 6 2,4,6 R
128 LlExprContainsVariable 7 3 3 R
129 LlExprIsConstant 116 2 - R
130 LlProfileStart 136 4 2,3 R
131 LlProfileEnd 137 1 - N
132 LlDbAddTable 139 3 2,3 R
133 LlDbAddTableRelation 140 5 2,3,4,5 R
134 LlDbAddTableSortOrder 141 4 2,3,4 R
135 LlPrintDbGetCurrentTable 142 4 2 R
136 LlPrintDbGetCurrentTableRelation 143 3 2 R
137 LlPrintDbGetCurrentTableSortOrder 146 3 2 R
138 LlDbDumpStructure 149 1 - R
139 LlPrintDbGetRootTableCount 151 1 - R
140 LlDbSetMasterTable 152 2 2 R
141 LlDbGetMasterTable 157 3 2 R
142 LlXSetExportParameter 158 4 2,3,4 R
143 LlXGetExportParameter 160 5 2,3,4 R
144 LlXlatName 164 4 2,3 R
145 LlDesignerProhibitEditingObject 185 2 2 R
146 LlGetUsedIdentifiers 186 4 2,3 R
147 LlExprGetUsedVarsEx 205 5 3 R
148 LlDomGetProject 206 2 2 R
149 LlDomGetProperty 207 4 2,3 R
150 LlDomSetProperty 208 3 2,3 R
151 LlDomGetObject 209 3 2,3 R
152 LlDomGetSubobjectCount 210 2 2 R
153 LlDomGetSubobject 211 3 3 R
154 LlDomCreateSubobject 212 4 3,4 R
155 LlDomDeleteSubobject 213 2 - R
156 LlProjectOpen 214 4 3 R
157 LlProjectSave 215 2 2 R
158 LlProjectClose 216 1 - R
159 LlAssociatePreviewControl 218 3 - R
160 LlGetErrortext 219 3 2 R
161 LlSetPreviewOption 221 3 - R
162 LlGetPreviewOption 222 3 3 R
163 LlDesignerInvokeAction 223 2 - R
164 LlDesignerRefreshWorkspace 224 1 - R
165 LlDesignerFileOpen 225 3 2 R
166 LlDesignerFileSave 226 2 - R
167 LlDesignerAddAction 227 8 4,5,6 R
168 LlDesignerGetOptionString 236 4 3 R
169 LlDesignerSetOptionString 237 3 3 R
170 LlJobOpenCopy 239 1 - R
171 LlGetProjectParameter 249 5 2,3,4 R
172 LlConvertBLOBToString 250 5 1,3 R
173 LlConvertStringToBLOB 251 3 1,2 R
174 LlDbAddTableRelationEx 238 7 2,3,4,5,6,7 R
175 LlDbAddTableSortOrderEx 257 5 2,3,4,5 R
176 LlGetUsedIdentifiersEx 258 5 2,4 R
177 LlGetTempFileName 259 5 1,2,3 R
178 LlGetDebug 260 0 - R
)";

const char* const kSpeicher15 = R"(
2 LlStgsysStorageOpen 1 4 1,2 R
3 LlStgsysStorageClose 3 1 - N
4 LlStgsysGetAPIVersion 4 1 - R
5 LlStgsysGetFileVersion 5 1 - R
6 LlStgsysGetFilename 6 5 4 R
7 LlStgsysGetJobCount 8 1 - R
8 LlStgsysSetJob 9 2 - R
9 LlStgsysGetJob 37 1 - R
10 LlStgsysGetPageCount 10 1 - R
11 LlStgsysGetJobOptionValue 11 2 - R
12 LlStgsysGetPageOptionValue 12 3 - R
13 LlStgsysGetPageOptionString 13 5 4 R
14 LlStgsysSetPageOptionString 15 4 4 R
15 LlStgsysAppend 17 2 - R
16 LlStgsysDeleteJob 18 2 - R
17 LlStgsysDeletePage 19 2 - R
18 LlStgsysGetPageMetafile 20 2 - R
19 LlStgsysDestroyMetafile 22 1 - R
20 LlStgsysDrawPage 23 8 5 R
21 LlStgsysGetLastError 24 1 - R
22 LlStgsysDeleteFiles 25 1 - R
23 LlStgsysPrint 26 9 2,3,8 R
24 LlStgsysStoragePrint 28 10 1,2,3,4,9 R
25 LlStgsysGetPagePrinter 30 5 3,5 R
26 LsSetDebug 32 1 - N
27 LsGetViewerControlClassName 33 0 - R
28 LsGetViewerControlDefaultMessage 35 0 - R
29 LsCreateViewerControlOverParent 36 2 - R
30 LlStgsysGetJobOptionStringEx 41 4 2,3 R
31 LlStgsysSetJobOptionStringEx 43 3 2,3 R
32 LsConversionJobOpen 45 3 3 R
33 LsConversionJobClose 47 1 - R
34 LsConversionConfigurationDlg 52 2 - R
35 LsConversionSetOptionString 53 3 2,3 R
36 LsConversionGetOptionString 55 4 2,3 R
37 LsConversionConvertEMFToFile 57 3 3 R
38 LsConversionConvertStgToFile 59 3 3 R
39 LlStgsysStorageConvert 70 3 1,2,3 R
40 LlStgsysConvert 72 3 2,3 R
41 LsMailConfigurationDialog 61 4 2 R
42 LsMailJobOpen 63 1 - R
43 LsMailJobClose 64 1 - R
44 LsMailSetOptionString 65 3 2,3 R
45 LsMailGetOptionString 67 4 2,3 R
46 LsMailSendFile 69 2 - R
47 LlStgsysStorageCreate 76 5 1,2,4 R
48 LlStgsysAppendEMF 78 5 4 R
49 LsProfileStart 79 4 2,3 R
50 LsProfileEnd 81 1 - N
51 LsMailView 83 4 2 R
52 LsInternalCreateViewerControlOverParent13 87 2 - R
53 LsInternalGetViewerControlFromParent13 88 1 - R
54 LsSetDlgboxMode 89 1 - N
55 LsGetDlgboxMode 90 0 - R
56 LsGetViewerControlClassNameEx 93 0 - R
57 LsGetDebug 94 0 - R
)";

// The list-library functions version 11 lacks.
const char* const kHauptOhne11 = "LlAssociatePreviewControl LlConvertBLOBToString LlConvertStringToBLOB LlDbAddTableRelationEx LlDbAddTableSortOrderEx LlDesignerAddAction LlDesignerFileOpen LlDesignerFileSave LlDesignerGetOptionString LlDesignerInvokeAction LlDesignerRefreshWorkspace LlDesignerSetOptionString LlDomCreateSubobject LlDomDeleteSubobject LlDomGetObject LlDomGetProject LlDomGetProperty LlDomGetSubobject LlDomGetSubobjectCount LlDomSetProperty LlExprGetUsedVarsEx LlGetDebug LlGetErrortext LlGetPreviewOption LlGetProjectParameter LlGetTempFileName LlGetUsedIdentifiersEx LlJobOpenCopy LlProjectClose LlProjectOpen LlProjectSave LlSetPreviewOption";
// The storage library's slots in version 11 ("absent": not bound there).
const char* const kSpeicherSlots11 = "LlStgsysStorageOpen=2 LlStgsysStorageClose=3 LlStgsysGetAPIVersion=4 LlStgsysGetFileVersion=5 LlStgsysGetFilename=6 LlStgsysGetJobCount=7 LlStgsysSetJob=8 LlStgsysGetJob=9 LlStgsysGetPageCount=10 LlStgsysGetJobOptionValue=11 LlStgsysGetPageOptionValue=12 LlStgsysGetPageOptionString=13 LlStgsysSetPageOptionString=14 LlStgsysAppend=15 LlStgsysDeleteJob=16 LlStgsysDeletePage=17 LlStgsysGetPageMetafile=18 LlStgsysDestroyMetafile=20 LlStgsysDrawPage=21 LlStgsysGetLastError=22 LlStgsysDeleteFiles=23 LlStgsysPrint=24 LlStgsysStoragePrint=25 LlStgsysGetPagePrinter=26 LsSetDebug=27 LsGetViewerControlClassName=28 LsGetViewerControlDefaultMessage=29 LsCreateViewerControlOverParent=30 LlStgsysGetJobOptionStringEx=31 LlStgsysSetJobOptionStringEx=32 LsConversionJobOpen=33 LsConversionJobClose=34 LsConversionConfigurationDlg=35 LsConversionSetOptionString=36 LsConversionGetOptionString=37 LsConversionConvertEMFToFile=absent LsConversionConvertStgToFile=38 LlStgsysStorageConvert=39 LlStgsysConvert=40 LsMailConfigurationDialog=41 LsMailJobOpen=42 LsMailJobClose=43 LsMailSetOptionString=44 LsMailGetOptionString=45 LsMailSendFile=46 LlStgsysStorageCreate=47 LlStgsysAppendEMF=absent LsProfileStart=48 LsProfileEnd=49 LsMailView=absent LsInternalCreateViewerControlOverParent13=absent LsInternalGetViewerControlFromParent13=absent LsSetDlgboxMode=absent LsGetDlgboxMode=absent LsGetViewerControlClassNameEx=absent LsGetDebug=absent";

struct Erwartet {
  int slot = 0;
  std::string funktion;
  int ordinal = 0;
  int parameter = 0;
  std::string refs;
  bool nil = false;
};

std::vector<Erwartet> lesen(const char* text) {
  std::vector<Erwartet> r;
  std::istringstream in(text);
  std::string zeile;
  while (std::getline(in, zeile)) {
    if (zeile.empty()) continue;
    std::istringstream z(zeile);
    Erwartet e;
    std::string art;
    z >> e.slot >> e.funktion >> e.ordinal >> e.parameter >> e.refs >> art;
    e.nil = art == "N";
    r.push_back(e);
  }
  return r;
}

int parameterZahl(const Zeile& z) {
  std::istringstream in(z.parameter);
  int n = 0;
  for (std::string w; in >> w;) ++n;
  return n;
}

std::string refs(const Zeile& z) {
  std::string r;
  for (int i = 0; i < 32; ++i)
    if ((z.perReferenz >> i) & 1u) r += (r.empty() ? "" : ",") + std::to_string(i + 1);
  return r.empty() ? "-" : r;
}

void vergleichen(const std::vector<Zeile>& ist, const std::vector<Erwartet>& soll, const char* was) {
  ASSERT_EQ(ist.size(), soll.size()) << was;
  for (std::size_t i = 0; i < soll.size(); ++i) {
    const Erwartet& e = soll[i];
    SCOPED_TRACE(std::string(was) + " slot " + std::to_string(e.slot) + " " + e.funktion);
    EXPECT_EQ(static_cast<int>(i) + 2, e.slot);
    EXPECT_EQ(ist[i].funktion, e.funktion);
    EXPECT_EQ(ist[i].ordinal, e.ordinal);
    EXPECT_EQ(parameterZahl(ist[i]), e.parameter);
    EXPECT_EQ(refs(ist[i]), e.refs);
    EXPECT_EQ(ist[i].prozedur, e.nil);
  }
}

TEST(Tabelle, Version15HoldsEverySlotOfBothLibraries) {
  const auto haupt = qx::lila::zeilen(15, Bibliothek::Haupt);
  const auto speicher = qx::lila::zeilen(15, Bibliothek::Speicher);
  EXPECT_EQ(haupt.size(), 177u);
  EXPECT_EQ(speicher.size(), 56u);
  vergleichen(haupt, lesen(kHaupt15), "CMLL15");
  vergleichen(speicher, lesen(kSpeicher15), "CMLS15");
  for (const Zeile& z : haupt) EXPECT_EQ(z.bibliothek, Bibliothek::Haupt) << z.funktion;
  for (const Zeile& z : speicher) EXPECT_EQ(z.bibliothek, Bibliothek::Speicher) << z.funktion;
}

TEST(Tabelle, Version11ListLibraryShiftsAfterTheToolbarSlot) {
  // Slots 2-123 as in version 15, 124 the toolbar background, 125-147 the
  // version-15 slots 124-146 one higher, then the two attach functions.
  const std::vector<Erwartet> v15 = lesen(kHaupt15);
  std::vector<Erwartet> soll(v15.begin(), v15.begin() + 122);
  soll.push_back({124, "LlDrawToolbarBackground", 104, 4, "2", true});
  for (std::size_t i = 122; i < 145; ++i) {
    Erwartet e = v15[i];
    ++e.slot;
    soll.push_back(e);
  }
  soll.push_back({148, "LlInternalAttachApp", 187, 2, "-", false});
  soll.push_back({149, "LlInternalDetachApp", 188, 2, "-", false});
  const auto ist = qx::lila::zeilen(11, Bibliothek::Haupt);
  EXPECT_EQ(ist.size(), 148u);
  vergleichen(ist, soll, "CMLL11");

  // Absent from version 11: exactly the 32 functions of the list.
  std::set<std::string> ohne, inElf;
  std::istringstream in(kHauptOhne11);
  for (std::string w; in >> w;) ohne.insert(w);
  EXPECT_EQ(ohne.size(), 32u);
  for (const Zeile& z : ist) inElf.insert(z.funktion);
  for (const Zeile& z : qx::lila::version15(Bibliothek::Haupt))
    EXPECT_EQ(inElf.count(z.funktion) == 0, ohne.count(z.funktion) == 1) << z.funktion;
}

TEST(Tabelle, Version11StorageLibraryHasTheMetafile16Slot) {
  std::map<std::string, std::string> slot11;
  std::istringstream in(kSpeicherSlots11);
  for (std::string w; in >> w;) slot11[w.substr(0, w.find('='))] = w.substr(w.find('=') + 1);
  const std::vector<Erwartet> v15 = lesen(kSpeicher15);
  std::vector<Erwartet> soll;
  for (const Erwartet& e : v15) {
    ASSERT_TRUE(slot11.count(e.funktion)) << e.funktion;
    if (slot11[e.funktion] == "absent") continue;
    Erwartet f = e;
    f.slot = std::stoi(slot11[e.funktion]);
    soll.push_back(f);
  }
  soll.push_back({19, "LlStgsysGetPageMetafile16", 21, 2, "-", false});
  std::sort(soll.begin(), soll.end(), [](const Erwartet& a, const Erwartet& b) { return a.slot < b.slot; });
  const auto ist = qx::lila::zeilen(11, Bibliothek::Speicher);
  EXPECT_EQ(ist.size(), 48u);
  vergleichen(ist, soll, "CMLS11");
  EXPECT_EQ(std::count_if(slot11.begin(), slot11.end(), [](const auto& p) { return p.second == "absent"; }), 9);
}

TEST(Tabelle, EveryNameOnceAndLibraryNamesPerVersion) {
  for (int v : {15, 11})
    for (Bibliothek b : {Bibliothek::Haupt, Bibliothek::Speicher}) {
      std::set<std::string> namen;
      for (const Zeile& z : qx::lila::zeilen(v, b)) EXPECT_TRUE(namen.insert(z.funktion).second) << z.funktion;
    }
  EXPECT_STREQ(qx::lila::dateiName(15, Bibliothek::Haupt), "CMLL15.DLL");
  EXPECT_STREQ(qx::lila::dateiName(15, Bibliothek::Speicher), "CMLS15.DLL");
  EXPECT_STREQ(qx::lila::dateiName(11, Bibliothek::Haupt), "CMLL11.DLL");
  EXPECT_STREQ(qx::lila::dateiName(11, Bibliothek::Speicher), "CMLS11.DLL");
  EXPECT_EQ(qx::lila::dateiName(23, Bibliothek::Haupt), nullptr);
  EXPECT_TRUE(qx::lila::zeilen(23, Bibliothek::Haupt).empty());
}

}  // namespace
