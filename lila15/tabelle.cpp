// The function tables of the report-engine binding of engine versions 15
// and 11: one row per engine function that version 15 binds, in the order
// of its template slots (the first row has slot 2), and what version 11
// binds differently.
#include "lila15/tabelle.h"

#include <algorithm>
#include <string_view>

namespace qx::lila {

namespace {

using bindung::Bibliothek;
using bindung::Zeile;

constexpr Bibliothek kHaupt = Bibliothek::Haupt;
constexpr Bibliothek kSpeicher = Bibliothek::Speicher;

// Engine function, ordinal, parameter names, positions by reference (bit 0
// the first parameter), whether the result is dropped; the comment is the
// template slot.
constexpr Zeile kHaupt15[] = {
    {kHaupt, "LlJobOpen", 10, "nLanguage", 0x0, false},  // 2
    {kHaupt, "LlJobOpenLCID", 12, "nLCID", 0x0, false},  // 3
    {kHaupt, "LlJobClose", 11, "hLlJob", 0x0, true},  // 4
    {kHaupt, "LlSetDebug", 13, "nOnOff", 0x0, true},  // 5
    {kHaupt, "LlGetVersion", 14, "nCmd", 0x0, false},  // 6
    {kHaupt, "LlGetNotificationMessage", 15, "hLlJob", 0x0, false},  // 7
    {kHaupt, "LlSetNotificationMessage", 16, "hLlJob nMessage", 0x0, false},  // 8
    {kHaupt, "LlDefineField", 18, "hLlJob pszVarName lpbufContents", 0x6, false},  // 9
    {kHaupt, "LlDefineFieldExt", 19, "hLlJob pszVarName lpbufContents lPara lpPtr", 0x6, false},  // 10
    {kHaupt, "LlDefineFieldExtHandle", 20, "hLlJob pszVarName hContents lPara lpPtr", 0x2, false},  // 11
    {kHaupt, "LlDefineFieldStart", 21, "hLlJob", 0x0, true},  // 12
    {kHaupt, "LlDefineVariable", 22, "hLlJob pszVarName lpbufContents", 0x6, false},  // 13
    {kHaupt, "LlDefineVariableExt", 23, "hLlJob pszVarName lpbufContents lPara lpPtr", 0x6, false},  // 14
    {kHaupt, "LlDefineVariableExtHandle", 24, "hLlJob pszVarName hContents lPara lpPtr", 0x2, false},  // 15
    {kHaupt, "LlDefineVariableName", 25, "hLlJob pszVarName", 0x2, false},  // 16
    {kHaupt, "LlDefineVariableStart", 26, "hLlJob", 0x0, true},  // 17
    {kHaupt, "LlDefineSumVariable", 27, "hLlJob pszVarName lpbufContents", 0x6, false},  // 18
    {kHaupt, "LlDefineLayout", 28, "hLlJob hWnd pszTitle nObjType pszObjName", 0x14, false},  // 19
    {kHaupt, "LlDlgEditLine", 29, "hLlJob hWnd lpBuf nBufSize", 0x4, false},  // 20
    {kHaupt, "LlDlgEditLineEx", 30, "hLlJob hWnd pszBuffer nBufSize nParaTypes pszTitle bTable pvReserved", 0x24, false},  // 21
    {kHaupt, "LlPreviewSetTempPath", 31, "hLlJob pszPath", 0x2, false},  // 22
    {kHaupt, "LlPreviewDeleteFiles", 32, "hLlJob pszObjName pszPath", 0x6, false},  // 23
    {kHaupt, "LlPreviewDisplay", 33, "hLlJob pszObjName pszPath Wnd", 0x6, false},  // 24
    {kHaupt, "LlPreviewDisplayEx", 34, "hLlJob pszObjName pszPath Wnd nOptions pOptions", 0x6, false},  // 25
    {kHaupt, "LlPrint", 35, "hLlJob", 0x0, false},  // 26
    {kHaupt, "LlPrintAbort", 36, "hLlJob", 0x0, false},  // 27
    {kHaupt, "LlPrintCheckLineFit", 37, "hLlJob", 0x0, false},  // 28
    {kHaupt, "LlPrintEnd", 38, "hLlJob nPages", 0x0, false},  // 29
    {kHaupt, "LlPrintFields", 39, "hLlJob", 0x0, false},  // 30
    {kHaupt, "LlPrintFieldsEnd", 40, "hLlJob", 0x0, false},  // 31
    {kHaupt, "LlPrintGetCurrentPage", 41, "hLlJob", 0x0, false},  // 32
    {kHaupt, "LlPrintGetItemsPerPage", 42, "hLlJob", 0x0, false},  // 33
    {kHaupt, "LlPrintGetItemsPerTable", 43, "hLlJob", 0x0, false},  // 34
    {kHaupt, "LlPrintGetRemainingItemsPerTable", 44, "hLlJob pszField", 0x2, false},  // 35
    {kHaupt, "LlPrintGetRemItemsPerTable", 45, "hLlJob pszField", 0x2, false},  // 36
    {kHaupt, "LlPrintGetOption", 46, "hLlJob nIndex", 0x0, false},  // 37
    {kHaupt, "LlPrintGetPrinterInfo", 47, "hLlJob pszPrn nPrnLen pszPort nPortLen", 0xa, false},  // 38
    {kHaupt, "LlPrintOptionsDialog", 48, "hLlJob hWnd pszText", 0x4, false},  // 39
    {kHaupt, "LlPrintSelectOffsetEx", 49, "hLlJob hWnd", 0x0, false},  // 40
    {kHaupt, "LlPrintSetBoxText", 50, "hLlJob szText nPercentage", 0x2, false},  // 41
    {kHaupt, "LlPrintSetOption", 51, "hLlJob nIndex nValue", 0x0, false},  // 42
    {kHaupt, "LlPrintUpdateBox", 52, "hLlJob", 0x0, false},  // 43
    {kHaupt, "LlPrintStart", 53, "hLlJob nObjType pszObjName nPrintOptions nReserved", 0x4, false},  // 44
    {kHaupt, "LlPrintWithBoxStart", 54, "hLlJob nObjType pszObjName nPrintOptions nBoxType hWnd pszTitle", 0x44, false},  // 45
    {kHaupt, "LlPrinterSetup", 55, "hLlJob hWnd nObjType pszObjName", 0x8, false},  // 46
    {kHaupt, "LlSelectFileDlgTitleEx", 56, "hLlJob hWnd pszTitle nObjType pszObjName nBufSize pReserved", 0x14, false},  // 47
    {kHaupt, "LlSetDlgboxMode", 57, "nMode", 0x0, true},  // 48
    {kHaupt, "LlGetDlgboxMode", 58, "", 0x0, false},  // 49
    {kHaupt, "LlExprParse", 59, "hLlJob lpExprText bIncludeFields", 0x2, false},  // 50
    {kHaupt, "LlExprType", 60, "hLlJob lpExpr", 0x0, false},  // 51
    {kHaupt, "LlExprError", 61, "hLlJob pszBuf nBufSize", 0x2, true},  // 52
    {kHaupt, "LlExprFree", 62, "hLlJob lpExpr", 0x0, true},  // 53
    {kHaupt, "LlExprEvaluate", 63, "hLlJob lpExpr pszBuf nBufSize", 0x4, false},  // 54
    {kHaupt, "LlExprGetUsedVars", 162, "hLlJob lpExpr pszBuffer nBufSize", 0x4, false},  // 55
    {kHaupt, "LlSetOption", 64, "hLlJob nMode nValue", 0x0, false},  // 56
    {kHaupt, "LlGetOption", 65, "hLlJob nMode", 0x0, false},  // 57
    {kHaupt, "LlSetOptionString", 66, "hLlJob nIndex pszBuffer", 0x4, false},  // 58
    {kHaupt, "LlGetOptionString", 67, "hLlJob nIndex pszBuffer nBufSize", 0x4, false},  // 59
    {kHaupt, "LlPrintSetOptionString", 68, "hLlJob nIndex pszBuffer", 0x4, false},  // 60
    {kHaupt, "LlPrintGetOptionString", 69, "hLlJob nIndex pszBuffer nBufSize", 0x4, false},  // 61
    {kHaupt, "LlDesignerProhibitAction", 70, "hLlJob nMenuID", 0x0, false},  // 62
    {kHaupt, "LlDesignerProhibitFunction", 1, "hLlJob pszFunction", 0x2, false},  // 63
    {kHaupt, "LlPrintEnableObject", 71, "hLlJob pszObjectName bEnable", 0x2, false},  // 64
    {kHaupt, "LlSetFileExtensions", 72, "hLlJob nObjType pszObjectExt pszPrinterExt pszSketchExt", 0x1c, false},  // 65
    {kHaupt, "LlPrintGetTextCharsPrinted", 73, "hLlJob pszObjectName", 0x2, false},  // 66
    {kHaupt, "LlPrintGetFieldCharsPrinted", 74, "hLlJob pszObjectName pszField", 0x6, false},  // 67
    {kHaupt, "LlPrintIsVariableUsed", 75, "hLlJob pszVarName", 0x2, false},  // 68
    {kHaupt, "LlPrintIsFieldUsed", 76, "hLlJob pszFieldName", 0x2, false},  // 69
    {kHaupt, "LlPrintOptionsDialogTitle", 77, "hLlJob hWnd pszTitle pszText", 0xc, false},  // 70
    {kHaupt, "LlSetPrinterToDefault", 78, "hLlJob nObjType pszObjName", 0x4, false},  // 71
    {kHaupt, "LlDefineSortOrderStart", 79, "hLlJob", 0x0, false},  // 72
    {kHaupt, "LlDefineSortOrder", 80, "hLlJob pszIdentifier pszText", 0x6, false},  // 73
    {kHaupt, "LlPrintGetSortOrder", 81, "hLlJob pszBuffer nBufSize", 0x2, false},  // 74
    {kHaupt, "LlDefineGrouping", 82, "hLlJob pszSortorder pszIdentifier pszText", 0xe, false},  // 75
    {kHaupt, "LlPrintGetGrouping", 83, "hLlJob pszBuffer nBufSize", 0x2, false},  // 76
    {kHaupt, "LlAddCtlSupport", 84, "hWnd nFlags pszInifile", 0x4, false},  // 77
    {kHaupt, "LlPrintBeginGroup", 85, "hLlJob lParam lpParam", 0x0, false},  // 78
    {kHaupt, "LlPrintEndGroup", 86, "hLlJob lParam lpParam", 0x0, false},  // 79
    {kHaupt, "LlPrintGroupLine", 87, "hLlJob lParam lpParam", 0x0, false},  // 80
    {kHaupt, "LlPrintGroupHeader", 88, "hLlJob lParam", 0x0, false},  // 81
    {kHaupt, "LlPrintGetFilterExpression", 89, "hLlJob pszBuffer nBufSize", 0x2, false},  // 82
    {kHaupt, "LlPrintWillMatchFilter", 90, "hLlJob", 0x0, false},  // 83
    {kHaupt, "LlPrintDidMatchFilter", 91, "hLlJob", 0x0, false},  // 84
    {kHaupt, "LlGetFieldContents", 93, "hLlJob pszName pszBuffer nBufSize", 0x6, false},  // 85
    {kHaupt, "LlGetVariableContents", 92, "hLlJob pszName pszBuffer nBufSize", 0x6, false},  // 86
    {kHaupt, "LlGetSumVariableContents", 94, "hLlJob pszName pszBuffer nBufSize", 0x6, false},  // 87
    {kHaupt, "LlGetUserVariableContents", 95, "hLlJob pszName pszBuffer nBufSize", 0x6, false},  // 88
    {kHaupt, "LlGetVariableType", 96, "hLlJob pszName", 0x2, false},  // 89
    {kHaupt, "LlGetFieldType", 97, "hLlJob pszName", 0x2, false},  // 90
    {kHaupt, "LlSetPrinterDefaultsDir", 200, "hLlJob pszDir", 0x2, false},  // 91
    {kHaupt, "LlCreateSketch", 201, "hLlJob nObjType lpszObjName", 0x4, false},  // 92
    {kHaupt, "LlViewerProhibitAction", 202, "hLlJob nMenuID", 0x0, false},  // 93
    {kHaupt, "LlPrintCopyPrinterConfiguration", 203, "hLlJob lpszFilename nFunction", 0x2, false},  // 94
    {kHaupt, "LlSetPrinterInPrinterFile", 204, "hLlJob nObjType pszObjName nPrinterIndex pszPrinter pDevMode", 0x14, false},  // 95
    {kHaupt, "LlRTFCreateObject", 228, "hLlJob", 0x0, false},  // 96
    {kHaupt, "LlRTFDeleteObject", 229, "hLlJob hRTF", 0x0, false},  // 97
    {kHaupt, "LlRTFSetText", 230, "hLlJob hRTF pszText", 0x4, false},  // 98
    {kHaupt, "LlRTFGetTextLength", 231, "hLlJob hRTF nFlags", 0x0, false},  // 99
    {kHaupt, "LlRTFGetText", 232, "hLlJob hRTF nFlags pszBuffer nBufSize", 0x8, false},  // 100
    {kHaupt, "LlRTFEditObject", 233, "hLlJob hRTF hWnd hPrnDC nProjectType bModal", 0x0, false},  // 101
    {kHaupt, "LlRTFCopyToClipboard", 234, "hLlJob hRTF", 0x0, false},  // 102
    {kHaupt, "LlRTFDisplay", 235, "hLlJob hRTF hDC pRC bRestart pnState", 0x28, false},  // 103
    {kHaupt, "LlRTFEditorProhibitAction", 109, "hLlJob hRTF nControlID", 0x0, false},  // 104
    {kHaupt, "LlRTFEditorInvokeAction", 117, "hLlJob hRTF nControlID", 0x0, false},  // 105
    {kHaupt, "LlDebugOutput", 240, "nIndent pszText", 0x2, true},  // 106
    {kHaupt, "LlEnumGetFirstVar", 241, "hLlJob nFlags", 0x0, false},  // 107
    {kHaupt, "LlEnumGetFirstField", 242, "hLlJob nFlags", 0x0, false},  // 108
    {kHaupt, "LlEnumGetNextEntry", 243, "hLlJob nPos nFlags", 0x0, false},  // 109
    {kHaupt, "LlEnumGetEntry", 244, "hLlJob nPos pszNameBuf nNameBufSize pszContBuf nContBufSize pHandle pType", 0xd4, false},  // 110
    {kHaupt, "LlPrintResetObjectStates", 245, "hLlJob", 0x0, false},  // 111
    {kHaupt, "LlXSetParameter", 246, "hLlJob nExtensionType pszExtensionName pszKey pszValue", 0x1c, false},  // 112
    {kHaupt, "LlXGetParameter", 247, "hLlJob nExtensionType pszExtensionName pszKey pszBuffer nBufSize", 0x1c, false},  // 113
    {kHaupt, "LlPrintResetProjectState", 248, "hJob", 0x0, false},  // 114
    {kHaupt, "LlDefineChartFieldStart", 2, "hLlJob", 0x0, true},  // 115
    {kHaupt, "LlDefineChartFieldExt", 3, "hLlJob pszVarName pszContents lPara lpPtr", 0x6, false},  // 116
    {kHaupt, "LlPrintDeclareChartRow", 4, "hLlJob nFlags", 0x0, false},  // 117
    {kHaupt, "LlPrintGetChartObjectCount", 6, "hLlJob nType", 0x0, false},  // 118
    {kHaupt, "LlPrintIsChartFieldUsed", 5, "hLlJob pszFieldName", 0x2, false},  // 119
    {kHaupt, "LlGetChartFieldContents", 8, "hLlJob pszName pszBuffer nBufSize", 0x6, false},  // 120
    {kHaupt, "LlEnumGetFirstChartField", 9, "hLlJob nFlags", 0x0, false},  // 121
    {kHaupt, "LlGetPrinterFromPrinterFile", 98, "hJob nObjType pszObjectName nPrinter pszPrinter pnPrinterBufSize pDevMode pnDevModeBufSize", 0xb4, false},  // 122
    {kHaupt, "LlPrintGetRemainingSpacePerTable", 102, "hLlJob pszField nDimension", 0x2, false},  // 123
    {kHaupt, "LlSetDefaultProjectParameter", 108, "hLlJob pszParameter pszValue nFlags", 0x6, false},  // 124
    {kHaupt, "LlGetDefaultProjectParameter", 110, "hLlJob pszParameter pszBuffer nBufSize pnFlags", 0x16, false},  // 125
    {kHaupt, "LlPrintSetProjectParameter", 113, "hLlJob pszParameter pszValue nFlags", 0x6, false},  // 126
    {kHaupt, "LlPrintGetProjectParameter", 114, "hLlJob pszParameter bEvaluated pszBuffer nBufSize pnFlags", 0x2a, false},  // 127
    {kHaupt, "LlExprContainsVariable", 7, "hLlJob hExpr pszVariable", 0x4, false},  // 128
    {kHaupt, "LlExprIsConstant", 116, "hLlJob hExpr", 0x0, false},  // 129
    {kHaupt, "LlProfileStart", 136, "hThread pszDescr pszFilename nTicksMS", 0x6, false},  // 130
    {kHaupt, "LlProfileEnd", 137, "hThread", 0x0, true},  // 131
    {kHaupt, "LlDbAddTable", 139, "hJob pszTableID pszDisplayName", 0x6, false},  // 132
    {kHaupt, "LlDbAddTableRelation", 140, "hJob pszTableID pszParentTableID pszRelationID pszRelationDisplayName", 0x1e, false},  // 133
    {kHaupt, "LlDbAddTableSortOrder", 141, "hJob pszTableID pszSortOrderID pszSortOrderDisplayName", 0xe, false},  // 134
    {kHaupt, "LlPrintDbGetCurrentTable", 142, "hJob pszTableID nTableIDLength bCompletePath", 0x2, false},  // 135
    {kHaupt, "LlPrintDbGetCurrentTableRelation", 143, "hJob pszRelationID nRelationIDLength", 0x2, false},  // 136
    {kHaupt, "LlPrintDbGetCurrentTableSortOrder", 146, "hJob pszSortOrderID nSortOrderIDLength", 0x2, false},  // 137
    {kHaupt, "LlDbDumpStructure", 149, "hJob", 0x0, false},  // 138
    {kHaupt, "LlPrintDbGetRootTableCount", 151, "hJob", 0x0, false},  // 139
    {kHaupt, "LlDbSetMasterTable", 152, "hJob pszTableID", 0x2, false},  // 140
    {kHaupt, "LlDbGetMasterTable", 157, "hJob pszBuffer nBufSize", 0x2, false},  // 141
    {kHaupt, "LlXSetExportParameter", 158, "hLlJob pszExtensionName pszKey pszValue", 0xe, false},  // 142
    {kHaupt, "LlXGetExportParameter", 160, "hLlJob pszExtensionName pszKey pszBuffer nBufSize", 0xe, false},  // 143
    {kHaupt, "LlXlatName", 164, "hLlJob pszName pszBuffer nBufSize", 0x6, false},  // 144
    {kHaupt, "LlDesignerProhibitEditingObject", 185, "hLlJob pszObject", 0x2, false},  // 145
    {kHaupt, "LlGetUsedIdentifiers", 186, "hLlJob pszProjectName pszBuffer nBufSize", 0x6, false},  // 146
    {kHaupt, "LlExprGetUsedVarsEx", 205, "hLlJob lpExpr pszBuffer nBufSize OrgName", 0x4, false},  // 147
    {kHaupt, "LlDomGetProject", 206, "hLlJob phDOMObj", 0x2, false},  // 148
    {kHaupt, "LlDomGetProperty", 207, "hDOMObj pszName pszBuffer nBufSize", 0x6, false},  // 149
    {kHaupt, "LlDomSetProperty", 208, "hDOMObj pszName pszValue", 0x6, false},  // 150
    {kHaupt, "LlDomGetObject", 209, "hDOMObj pszName phDOMSubObj", 0x6, false},  // 151
    {kHaupt, "LlDomGetSubobjectCount", 210, "hDOMObj pnCount", 0x2, false},  // 152
    {kHaupt, "LlDomGetSubobject", 211, "hDOMObj nPosition phDOMSubObj", 0x4, false},  // 153
    {kHaupt, "LlDomCreateSubobject", 212, "hDOMObj nPosition pszType phDOMSubObj", 0xc, false},  // 154
    {kHaupt, "LlDomDeleteSubobject", 213, "hDOMObj nPosition", 0x0, false},  // 155
    {kHaupt, "LlProjectOpen", 214, "hLlJob nObjType pszObjName nOpenMode", 0x4, false},  // 156
    {kHaupt, "LlProjectSave", 215, "hLlJob pszObjName", 0x2, false},  // 157
    {kHaupt, "LlProjectClose", 216, "hLlJob", 0x0, false},  // 158
    {kHaupt, "LlAssociatePreviewControl", 218, "hLlJob hWndControl nFlags", 0x0, false},  // 159
    {kHaupt, "LlGetErrortext", 219, "nError pszBuffer nBufSize", 0x2, false},  // 160
    {kHaupt, "LlSetPreviewOption", 221, "hLlJob nOption nValue", 0x0, false},  // 161
    {kHaupt, "LlGetPreviewOption", 222, "hLlJob nOption pnValue", 0x4, false},  // 162
    {kHaupt, "LlDesignerInvokeAction", 223, "hLlJob nMenuID", 0x0, false},  // 163
    {kHaupt, "LlDesignerRefreshWorkspace", 224, "hLlJob", 0x0, false},  // 164
    {kHaupt, "LlDesignerFileOpen", 225, "hLlJob pszFilename nFlags", 0x2, false},  // 165
    {kHaupt, "LlDesignerFileSave", 226, "hLlJob nFlags", 0x0, false},  // 166
    {kHaupt, "LlDesignerAddAction", 227, "hLlJob nID nFlags pszMenuText pszMenuHierarchy pszTooltipText nIcon pvReserved", 0x38, false},  // 167
    {kHaupt, "LlDesignerGetOptionString", 236, "hLlJob nIndex pszBuffer nBufSize", 0x4, false},  // 168
    {kHaupt, "LlDesignerSetOptionString", 237, "hLlJob nIndex pszBuffer", 0x4, false},  // 169
    {kHaupt, "LlJobOpenCopy", 239, "hJob", 0x0, false},  // 170
    {kHaupt, "LlGetProjectParameter", 249, "hLlJob pszProjectName pszParameter pszBuffer nBufSize", 0xe, false},  // 171
    {kHaupt, "LlConvertBLOBToString", 250, "pBytes nBytes pszBuffer nBufSize bWithCompression", 0x5, false},  // 172
    {kHaupt, "LlConvertStringToBLOB", 251, "pszText pBytes nBytes", 0x3, false},  // 173
    {kHaupt, "LlDbAddTableRelationEx", 238, "hJob pszTableID pszParentTableID pszRelationID pszRelationDisplayName pszKeyField pszParentKeyField", 0x7e, false},  // 174
    {kHaupt, "LlDbAddTableSortOrderEx", 257, "hJob pszTableID pszSortOrderID pszSortOrderDisplayName pszField", 0x1e, false},  // 175
    {kHaupt, "LlGetUsedIdentifiersEx", 258, "hLlJob pszProjectName nIdentifierTypes pszBuffer nBufSize", 0xa, false},  // 176
    {kHaupt, "LlGetTempFileName", 259, "pszPrefix pszExt pszBuffer nBufSize nOptions", 0x7, false},  // 177
    {kHaupt, "LlGetDebug", 260, "", 0x0, false},  // 178
};

constexpr Zeile kSpeicher15[] = {
    {kSpeicher, "LlStgsysStorageOpen", 1, "lpszFilename pszTempPath bReadOnly bOneJobTranslation", 0x3, false},  // 2
    {kSpeicher, "LlStgsysStorageClose", 3, "hStg", 0x0, true},  // 3
    {kSpeicher, "LlStgsysGetAPIVersion", 4, "hStg", 0x0, false},  // 4
    {kSpeicher, "LlStgsysGetFileVersion", 5, "hStg", 0x0, false},  // 5
    {kSpeicher, "LlStgsysGetFilename", 6, "hStg nJob nFile pszBuffer nBufSize", 0x8, false},  // 6
    {kSpeicher, "LlStgsysGetJobCount", 8, "hStg", 0x0, false},  // 7
    {kSpeicher, "LlStgsysSetJob", 9, "hStg nJob", 0x0, false},  // 8
    {kSpeicher, "LlStgsysGetJob", 37, "hStg", 0x0, false},  // 9
    {kSpeicher, "LlStgsysGetPageCount", 10, "hStg", 0x0, false},  // 10
    {kSpeicher, "LlStgsysGetJobOptionValue", 11, "hStg nOption", 0x0, false},  // 11
    {kSpeicher, "LlStgsysGetPageOptionValue", 12, "hStg nPageIndex nOption", 0x0, false},  // 12
    {kSpeicher, "LlStgsysGetPageOptionString", 13, "hStg nPageIndex nOption pszBuffer nBufSize", 0x8, false},  // 13
    {kSpeicher, "LlStgsysSetPageOptionString", 15, "hStg nPageIndex nOption pszBuffer", 0x8, false},  // 14
    {kSpeicher, "LlStgsysAppend", 17, "hStg hStgToAppend", 0x0, false},  // 15
    {kSpeicher, "LlStgsysDeleteJob", 18, "hStg nPageIndex", 0x0, false},  // 16
    {kSpeicher, "LlStgsysDeletePage", 19, "hStg nPageIndex", 0x0, false},  // 17
    {kSpeicher, "LlStgsysGetPageMetafile", 20, "hStg nPageIndex", 0x0, false},  // 18
    {kSpeicher, "LlStgsysDestroyMetafile", 22, "hMF", 0x0, false},  // 19
    {kSpeicher, "LlStgsysDrawPage", 23, "hStg hDC hPrnDC bAskPrinter pRC nPageIndex bFit pReserved", 0x10, false},  // 20
    {kSpeicher, "LlStgsysGetLastError", 24, "hStg", 0x0, false},  // 21
    {kSpeicher, "LlStgsysDeleteFiles", 25, "hStg", 0x0, false},  // 22
    {kSpeicher, "LlStgsysPrint", 26, "hStg pszPrinterName1 pszPrinterName2 nStartPageIndex nEndPageIndex nCopies nFlags pszMessage hWndParent", 0x86, false},  // 23
    {kSpeicher, "LlStgsysStoragePrint", 28, "lpszFilename pszTempPath pszPrinterName1 pszPrinterName2 nStartPageIndex nEndPageIndex nCopies nFlags pszMessage hWndParent", 0x10f, false},  // 24
    {kSpeicher, "LlStgsysGetPagePrinter", 30, "hStg nPageIndex pszDeviceName nDeviceNameSize phDevMode", 0x14, false},  // 25
    {kSpeicher, "LsSetDebug", 32, "bOn", 0x0, true},  // 26
    {kSpeicher, "LsGetViewerControlClassName", 33, "", 0x0, false},  // 27
    {kSpeicher, "LsGetViewerControlDefaultMessage", 35, "", 0x0, false},  // 28
    {kSpeicher, "LsCreateViewerControlOverParent", 36, "hStg hParentControl", 0x0, false},  // 29
    {kSpeicher, "LlStgsysGetJobOptionStringEx", 41, "hStg pszKey pszBuffer nBufSize", 0x6, false},  // 30
    {kSpeicher, "LlStgsysSetJobOptionStringEx", 43, "hStg pszKey pszBuffer", 0x6, false},  // 31
    {kSpeicher, "LsConversionJobOpen", 45, "hWndParent nLanguage pszFormat", 0x4, false},  // 32
    {kSpeicher, "LsConversionJobClose", 47, "hCnvJob", 0x0, false},  // 33
    {kSpeicher, "LsConversionConfigurationDlg", 52, "hCnvJob hWndParent", 0x0, false},  // 34
    {kSpeicher, "LsConversionSetOptionString", 53, "hCnvJob pszKey pszData", 0x6, false},  // 35
    {kSpeicher, "LsConversionGetOptionString", 55, "hCnvJob pszKey pszBuffer nBufSize", 0x6, false},  // 36
    {kSpeicher, "LsConversionConvertEMFToFile", 57, "hCnvJob hEMF pszFilename", 0x4, false},  // 37
    {kSpeicher, "LsConversionConvertStgToFile", 59, "hCnvJob hStg pszFilename", 0x4, false},  // 38
    {kSpeicher, "LlStgsysStorageConvert", 70, "pszStgFilename pszDstFilename pszFormat", 0x7, false},  // 39
    {kSpeicher, "LlStgsysConvert", 72, "hStg pszDstFilename pszFormat", 0x6, false},  // 40
    {kSpeicher, "LsMailConfigurationDialog", 61, "hWndParent pszSubkey nFlags nLanguage", 0x2, false},  // 41
    {kSpeicher, "LsMailJobOpen", 63, "nLanguage", 0x0, false},  // 42
    {kSpeicher, "LsMailJobClose", 64, "hJob", 0x0, false},  // 43
    {kSpeicher, "LsMailSetOptionString", 65, "hJob pszKey pszValue", 0x6, false},  // 44
    {kSpeicher, "LsMailGetOptionString", 67, "hJob pszKey pszBuffer nBufSize", 0x6, false},  // 45
    {kSpeicher, "LsMailSendFile", 69, "hJob hWndParent", 0x0, false},  // 46
    {kSpeicher, "LlStgsysStorageCreate", 76, "lpszFilename pszTempPath hRefDC prcArea bPhysicalPage", 0xb, false},  // 47
    {kSpeicher, "LlStgsysAppendEMF", 78, "hStg hEMFToAppend hRefDC prcArea bPhysicalPage", 0x8, false},  // 48
    {kSpeicher, "LsProfileStart", 79, "hThread pszDescr pszFilename nTicksMS", 0x6, false},  // 49
    {kSpeicher, "LsProfileEnd", 81, "hThread", 0x0, true},  // 50
    {kSpeicher, "LsMailView", 83, "hWndParent pszMailFile nRights nLanguage", 0x2, false},  // 51
    {kSpeicher, "LsInternalCreateViewerControlOverParent13", 87, "hParentControl nFlags", 0x0, false},  // 52
    {kSpeicher, "LsInternalGetViewerControlFromParent13", 88, "hParentControl", 0x0, false},  // 53
    {kSpeicher, "LsSetDlgboxMode", 89, "nMode", 0x0, true},  // 54
    {kSpeicher, "LsGetDlgboxMode", 90, "", 0x0, false},  // 55
    {kSpeicher, "LsGetViewerControlClassNameEx", 93, "", 0x0, false},  // 56
    {kSpeicher, "LsGetDebug", 94, "", 0x0, false},  // 57
};

// The functions only version 11 binds, each after the version-15 function
// named (its template then takes the next slot).
struct Nur11 {
  Zeile zeile;
  const char* nach;
};
constexpr Nur11 kNur11[] = {
    {{kHaupt, "LlDrawToolbarBackground", 104, "hDC pRC bHorz nTBMode", 0x2, true}, "LlPrintGetRemainingSpacePerTable"},
    {{kHaupt, "LlInternalAttachApp", 187, "hLlJob hLlJobToAttach", 0x0, false}, "LlGetUsedIdentifiers"},
    {{kHaupt, "LlInternalDetachApp", 188, "hLlJob hLlJobToDetach", 0x0, false}, "LlInternalAttachApp"},
    {{kSpeicher, "LlStgsysGetPageMetafile16", 21, "hStg nPageIndex", 0x0, false}, "LlStgsysGetPageMetafile"},
};

// The version-15 functions version 11 does not bind: of the main library
// every one from LlExprGetUsedVarsEx on, and nine of the storage library.
constexpr const char* kHauptAbOhne11 = "LlExprGetUsedVarsEx";
constexpr const char* kSpeicherOhne11[] = {
    "LsConversionConvertEMFToFile", "LlStgsysAppendEMF", "LsMailView",
    "LsInternalCreateViewerControlOverParent13", "LsInternalGetViewerControlFromParent13", "LsSetDlgboxMode",
    "LsGetDlgboxMode", "LsGetViewerControlClassNameEx", "LsGetDebug"};

bool ohne11(Bibliothek b, std::string_view f, bool& abHier) {
  if (b == kHaupt) {
    if (f == kHauptAbOhne11) abHier = true;
    return abHier;
  }
  return std::any_of(std::begin(kSpeicherOhne11), std::end(kSpeicherOhne11),
                     [&](const char* n) { return f == n; });
}

}  // namespace

std::span<const Zeile> version15(Bibliothek b) {
  if (b == kHaupt) return kHaupt15;
  return kSpeicher15;
}

std::vector<Zeile> zeilen(int version, Bibliothek b) {
  const std::span<const Zeile> v15 = version15(b);
  if (version == 15) return {v15.begin(), v15.end()};
  if (version != 11) return {};
  std::vector<Zeile> r;
  bool abHier = false;
  // A function of version 11 alone follows the one it names, also when
  // that one is itself of version 11 alone.
  auto dazu = [&](const Zeile& z, auto& selbst) -> void {
    r.push_back(z);
    for (const Nur11& n : kNur11)
      if (n.zeile.bibliothek == b && std::string_view(n.nach) == z.funktion) selbst(n.zeile, selbst);
  };
  for (const Zeile& z : v15)
    if (!ohne11(b, z.funktion, abHier)) dazu(z, dazu);
  return r;
}

const char* dateiName(int version, Bibliothek b) {
  if (version == 15) return b == kHaupt ? "CMLL15.DLL" : "CMLS15.DLL";
  if (version == 11) return b == kHaupt ? "CMLL11.DLL" : "CMLS11.DLL";
  return nullptr;
}

}  // namespace qx::lila
