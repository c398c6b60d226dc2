// Every binding function of the engine versions 23, 21 and 18 against the
// published rows of the engine's interface: its name, the library and
// ordinal it calls, how many parameters it hands on, which of them by
// reference, and whether it drops the engine's result.  The functions are
// called by name through the engine's test double, which records what
// reached it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "basics/listlabel/binding.h"
#include "platform/lang/registry.h"

namespace qx {
namespace {

using lang::Value;

// Version 23, one row per binding function in the order of its module:
// name | ordinal | parameters (count: names; positions by reference) | notes.
constexpr const char* kZeilen23[] = {
    "QX_LL23_JobOpen | 10 | 1: `nLanguage` | ",
    "QX_LL23_JobOpenLCID | 12 | 1: `nLCID` | ",
    "QX_LL23_JobClose | 11 | 1: `hLlJob` | procedure-type",
    "QX_LL23_SetDebug | 13 | 1: `nOnOff` | procedure-type",
    "QX_LL23_GetVersion | 14 | 1: `nCmd` | ",
    "QX_LL23_GetNotificationMessage | 15 | 1: `hLlJob` | ",
    "QX_LL23_SetNotificationMessage | 16 | 2: `hLlJob`, `nMessage` | ",
    "QX_LL23_SetNotificationCallback | 17 | 2: `hLlJob`, `lpfnNotify` | ",
    "QX_LL23_DefineField | 18 | 3: `hLlJob`, `pszVarName`, `lpbufContents`; 2nd and 3rd by reference | ",
    "QX_LL23_DefineFieldExt | 19 | 5: `hLlJob`, `pszVarName`, `lpbufContents`, `lPara`, `lpPtr`; 2nd and 3rd by reference | ",
    "QX_LL23_DefineFieldExtHandle | 20 | 5: `hLlJob`, `pszVarName`, `hContents`, `lPara`, `lpPtr`; 2nd by reference | ",
    "QX_LL23_DefineFieldStart | 21 | 1: `hLlJob` | procedure-type",
    "QX_LL23_DefineVariable | 22 | 3: `hLlJob`, `pszVarName`, `lpbufContents`; 2nd and 3rd by reference | ",
    "QX_LL23_DefineVariableExt | 23 | 5: `hLlJob`, `pszVarName`, `lpbufContents`, `lPara`, `lpPtr`; 2nd and 3rd by reference | ",
    "QX_LL23_DefineVariableExtHandle | 24 | 5: `hLlJob`, `pszVarName`, `hContents`, `lPara`, `lpPtr`; 2nd by reference | ",
    "QX_LL23_DefineVariableName | 25 | 2: `hLlJob`, `pszVarName`; 2nd by reference | ",
    "QX_LL23_DefineVariableStart | 26 | 1: `hLlJob` | procedure-type",
    "QX_LL23_DefineSumVariable | 27 | 3: `hLlJob`, `pszVarName`, `lpbufContents`; 2nd and 3rd by reference | ",
    "QX_LL23_DefineLayout | 28 | 5: `hLlJob`, `hWnd`, `pszTitle`, `nObjType`, `pszObjName`; 3rd and 5th by reference | ",
    "QX_LL23_DlgEditLine | 29 | 4: `hLlJob`, `hWnd`, `lpBuf`, `nBufSize`; 3rd by reference | ",
    "QX_LL23_DlgEditLineEx | 30 | 8: `hLlJob`, `hWnd`, `pszBuffer`, `nBufSize`, `nParaTypes`, `pszTitle`, `bTable`, `pvReserved`; 3rd and 6th by reference | ",
    "QX_LL23_PreviewSetTempPath | 31 | 2: `hLlJob`, `pszPath`; 2nd by reference | ",
    "QX_LL23_PreviewDeleteFiles | 32 | 3: `hLlJob`, `pszObjName`, `pszPath`; 2nd and 3rd by reference | ",
    "QX_LL23_PreviewDisplay | 33 | 4: `hLlJob`, `pszObjName`, `pszPath`, `Wnd`; 2nd and 3rd by reference | ",
    "QX_LL23_PreviewDisplayEx | 34 | 6: `hLlJob`, `pszObjName`, `pszPath`, `Wnd`, `nOptions`, `pOptions`; 2nd and 3rd by reference | ",
    "QX_LL23_Print | 35 | 1: `hLlJob` | ",
    "QX_LL23_PrintAbort | 36 | 1: `hLlJob` | ",
    "QX_LL23_PrintCheckLineFit | 37 | 1: `hLlJob` | ",
    "QX_LL23_PrintEnd | 38 | 2: `hLlJob`, `nPages` | ",
    "QX_LL23_PrintFields | 39 | 1: `hLlJob` | ",
    "QX_LL23_PrintFieldsEnd | 40 | 1: `hLlJob` | ",
    "QX_LL23_PrintGetCurrentPage | 41 | 1: `hLlJob` | ",
    "QX_LL23_PrintGetItemsPerPage | 42 | 1: `hLlJob` | ",
    "QX_LL23_PrintGetItemsPerTable | 43 | 1: `hLlJob` | ",
    "QX_LL23_PrintGetRemainingItemsPerTable | 44 | 2: `hLlJob`, `pszField`; 2nd by reference | ",
    "QX_LL23_PrintGetRemItemsPerTable | 45 | 2: `hLlJob`, `pszField`; 2nd by reference | ",
    "QX_LL23_PrintGetOption | 46 | 2: `hLlJob`, `nIndex` | ",
    "QX_LL23_PrintGetPrinterInfo | 47 | 5: `hLlJob`, `pszPrn`, `nPrnLen`, `pszPort`, `nPortLen`; 2nd and 4th by reference | ",
    "QX_LL23_PrintOptionsDialog | 48 | 3: `hLlJob`, `hWnd`, `pszText`; 3rd by reference | ",
    "QX_LL23_PrintSelectOffsetEx | 49 | 2: `hLlJob`, `hWnd` | ",
    "QX_LL23_PrintSetBoxText | 50 | 3: `hLlJob`, `szText`, `nPercentage`; 2nd by reference | ",
    "QX_LL23_PrintSetOption | 51 | 3: `hLlJob`, `nIndex`, `nValue` | ",
    "QX_LL23_PrintUpdateBox | 52 | 1: `hLlJob` | ",
    "QX_LL23_PrintStart | 53 | 5: `hLlJob`, `nObjType`, `pszObjName`, `nPrintOptions`, `nReserved`; 3rd by reference | ",
    "QX_LL23_PrintWithBoxStart | 54 | 7: `hLlJob`, `nObjType`, `pszObjName`, `nPrintOptions`, `nBoxType`, `hWnd`, `pszTitle`; 3rd and 7th by reference | ",
    "QX_LL23_PrinterSetup | 55 | 4: `hLlJob`, `hWnd`, `nObjType`, `pszObjName`; 4th by reference | ",
    "QX_LL23_SelectFileDlgTitleEx | 56 | 7: `hLlJob`, `hWnd`, `pszTitle`, `nObjType`, `pszObjName`, `nBufSize`, `pReserved`; 3rd and 5th by reference | ",
    "QX_LL23_SetDlgboxMode | 57 | 1: `nMode` | procedure-type",
    "QX_LL23_GetDlgboxMode | 58 | none | ",
    "QX_LL23_ExprParse | 59 | 3: `hLlJob`, `lpExprText`, `bIncludeFields`; 2nd by reference | ",
    "QX_LL23_ExprType | 60 | 2: `hLlJob`, `lpExpr` | ",
    "QX_LL23_ExprError | 61 | 3: `hLlJob`, `pszBuf`, `nBufSize`; 2nd by reference | procedure-type",
    "QX_LL23_ExprFree | 62 | 2: `hLlJob`, `lpExpr` | procedure-type",
    "QX_LL23_ExprEvaluate | 63 | 4: `hLlJob`, `lpExpr`, `pszBuf`, `nBufSize`; 3rd by reference | ",
    "QX_LL23_ExprGetUsedVars | 162 | 4: `hLlJob`, `lpExpr`, `pszBuffer`, `nBufSize`; 3rd by reference | ",
    "QX_LL23_SetOption | 64 | 3: `hLlJob`, `nMode`, `nValue` | ",
    "QX_LL23_GetOption | 65 | 2: `hLlJob`, `nMode` | ",
    "QX_LL23_SetOptionString | 66 | 3: `hLlJob`, `nIndex`, `pszBuffer`; 3rd by reference | ",
    "QX_LL23_GetOptionString | 67 | 4: `hLlJob`, `nIndex`, `pszBuffer`, `nBufSize`; 3rd by reference | ",
    "QX_LL23_PrintSetOptionString | 68 | 3: `hLlJob`, `nIndex`, `pszBuffer`; 3rd by reference | ",
    "QX_LL23_PrintGetOptionString | 69 | 4: `hLlJob`, `nIndex`, `pszBuffer`, `nBufSize`; 3rd by reference | ",
    "QX_LL23_DesignerProhibitAction | 70 | 2: `hLlJob`, `nMenuID` | ",
    "QX_LL23_DesignerProhibitFunction | 1 | 2: `hLlJob`, `pszFunction`; 2nd by reference | ",
    "QX_LL23_PrintEnableObject | 71 | 3: `hLlJob`, `pszObjectName`, `bEnable`; 2nd by reference | ",
    "QX_LL23_SetFileExtensions | 72 | 5: `hLlJob`, `nObjType`, `pszObjectExt`, `pszPrinterExt`, `pszSketchExt`; 3rd, 4th and 5th by reference | ",
    "QX_LL23_PrintGetTextCharsPrinted | 73 | 2: `hLlJob`, `pszObjectName`; 2nd by reference | ",
    "QX_LL23_PrintGetFieldCharsPrinted | 74 | 3: `hLlJob`, `pszObjectName`, `pszField`; 2nd and 3rd by reference | ",
    "QX_LL23_PrintIsVariableUsed | 75 | 2: `hLlJob`, `pszVarName`; 2nd by reference | ",
    "QX_LL23_PrintIsFieldUsed | 76 | 2: `hLlJob`, `pszFieldName`; 2nd by reference | ",
    "QX_LL23_PrintOptionsDialogTitle | 77 | 4: `hLlJob`, `hWnd`, `pszTitle`, `pszText`; 3rd and 4th by reference | ",
    "QX_LL23_SetPrinterToDefault | 78 | 3: `hLlJob`, `nObjType`, `pszObjName`; 3rd by reference | ",
    "QX_LL23_DefineSortOrderStart | 79 | 1: `hLlJob` | ",
    "QX_LL23_DefineSortOrder | 80 | 3: `hLlJob`, `pszIdentifier`, `pszText`; 2nd and 3rd by reference | ",
    "QX_LL23_PrintGetSortOrder | 81 | 3: `hLlJob`, `pszBuffer`, `nBufSize`; 2nd by reference | ",
    "QX_LL23_DefineGrouping | 82 | 4: `hLlJob`, `pszSortorder`, `pszIdentifier`, `pszText`; 2nd, 3rd and 4th by reference | ",
    "QX_LL23_PrintGetGrouping | 83 | 3: `hLlJob`, `pszBuffer`, `nBufSize`; 2nd by reference | ",
    "QX_LL23_AddCtlSupport | 84 | 3: `hWnd`, `nFlags`, `pszInifile`; 3rd by reference | ",
    "QX_LL23_PrintBeginGroup | 85 | 3: `hLlJob`, `lParam`, `lpParam` | ",
    "QX_LL23_PrintEndGroup | 86 | 3: `hLlJob`, `lParam`, `lpParam` | ",
    "QX_LL23_PrintGroupLine | 87 | 3: `hLlJob`, `lParam`, `lpParam` | ",
    "QX_LL23_PrintGroupHeader | 88 | 2: `hLlJob`, `lParam` | ",
    "QX_LL23_PrintGetFilterExpression | 89 | 3: `hLlJob`, `pszBuffer`, `nBufSize`; 2nd by reference | ",
    "QX_LL23_PrintWillMatchFilter | 90 | 1: `hLlJob` | ",
    "QX_LL23_PrintDidMatchFilter | 91 | 1: `hLlJob` | ",
    "QX_LL23_GetFieldContents | 93 | 4: `hLlJob`, `pszName`, `pszBuffer`, `nBufSize`; 2nd and 3rd by reference | ",
    "QX_LL23_GetVariableContents | 92 | 4: `hLlJob`, `pszName`, `pszBuffer`, `nBufSize`; 2nd and 3rd by reference | ",
    "QX_LL23_GetSumVariableContents | 94 | 4: `hLlJob`, `pszName`, `pszBuffer`, `nBufSize`; 2nd and 3rd by reference | ",
    "QX_LL23_GetUserVariableContents | 95 | 4: `hLlJob`, `pszName`, `pszBuffer`, `nBufSize`; 2nd and 3rd by reference | ",
    "QX_LL23_GetVariableType | 96 | 2: `hLlJob`, `pszName`; 2nd by reference | ",
    "QX_LL23_GetFieldType | 97 | 2: `hLlJob`, `pszName`; 2nd by reference | ",
    "QX_LL23_SetPrinterDefaultsDir | 200 | 2: `hLlJob`, `pszDir`; 2nd by reference | ",
    "QX_LL23_CreateSketch | 201 | 3: `hLlJob`, `nObjType`, `lpszObjName`; 3rd by reference | ",
    "QX_LL23_ViewerProhibitAction | 202 | 2: `hLlJob`, `nMenuID` | ",
    "QX_LL23_PrintCopyPrinterConfiguration | 203 | 3: `hLlJob`, `lpszFilename`, `nFunction`; 2nd by reference | ",
    "QX_LL23_SetPrinterInPrinterFile | 204 | 6: `hLlJob`, `nObjType`, `pszObjName`, `nPrinterIndex`, `pszPrinter`, `pDevMode`; 3rd and 5th by reference | ",
    "QX_LL23_RTFCreateObject | 228 | 1: `hLlJob` | ",
    "QX_LL23_RTFDeleteObject | 229 | 2: `hLlJob`, `hRTF` | ",
    "QX_LL23_RTFSetText | 230 | 3: `hLlJob`, `hRTF`, `pszText`; 3rd by reference | ",
    "QX_LL23_RTFGetTextLength | 231 | 3: `hLlJob`, `hRTF`, `nFlags` | ",
    "QX_LL23_RTFGetText | 232 | 5: `hLlJob`, `hRTF`, `nFlags`, `pszBuffer`, `nBufSize`; 4th by reference | ",
    "QX_LL23_RTFEditObject | 233 | 6: `hLlJob`, `hRTF`, `hWnd`, `hPrnDC`, `nProjectType`, `bModal` | ",
    "QX_LL23_RTFCopyToClipboard | 234 | 2: `hLlJob`, `hRTF` | ",
    "QX_LL23_RTFDisplay | 235 | 6: `hLlJob`, `hRTF`, `hDC`, `pRC`, `bRestart`, `pnState`; 4th and 6th by reference | ",
    "QX_LL23_RTFEditorProhibitAction | 109 | 3: `hLlJob`, `hRTF`, `nControlID` | ",
    "QX_LL23_RTFEditorInvokeAction | 117 | 3: `hLlJob`, `hRTF`, `nControlID` | ",
    "QX_LL23_DebugOutput | 240 | 2: `nIndent`, `pszText`; 2nd by reference | procedure-type",
    "QX_LL23_EnumGetFirstVar | 241 | 2: `hLlJob`, `nFlags` | ",
    "QX_LL23_EnumGetFirstField | 242 | 2: `hLlJob`, `nFlags` | ",
    "QX_LL23_EnumGetNextEntry | 243 | 3: `hLlJob`, `nPos`, `nFlags` | ",
    "QX_LL23_EnumGetEntry | 244 | 8: `hLlJob`, `nPos`, `pszNameBuf`, `nNameBufSize`, `pszContBuf`, `nContBufSize`, `pHandle`, `pType`; 3rd, 5th, 7th and 8th by reference | ",
    "QX_LL23_PrintResetObjectStates | 245 | 1: `hLlJob` | ",
    "QX_LL23_XSetParameter | 246 | 5: `hLlJob`, `nExtensionType`, `pszExtensionName`, `pszKey`, `pszValue`; 3rd, 4th and 5th by reference | ",
    "QX_LL23_XGetParameter | 247 | 6: `hLlJob`, `nExtensionType`, `pszExtensionName`, `pszKey`, `pszBuffer`, `nBufSize`; 3rd, 4th and 5th by reference | ",
    "QX_LL23_PrintResetProjectState | 248 | 1: `hJob` | ",
    "QX_LL23_DefineChartFieldStart | 2 | 1: `hLlJob` | procedure-type",
    "QX_LL23_DefineChartFieldExt | 3 | 5: `hLlJob`, `pszVarName`, `pszContents`, `lPara`, `lpPtr`; 2nd and 3rd by reference | ",
    "QX_LL23_PrintDeclareChartRow | 4 | 2: `hLlJob`, `nFlags` | ",
    "QX_LL23_PrintGetChartObjectCount | 6 | 2: `hLlJob`, `nType` | ",
    "QX_LL23_PrintIsChartFieldUsed | 5 | 2: `hLlJob`, `pszFieldName`; 2nd by reference | ",
    "QX_LL23_GetChartFieldContents | 8 | 4: `hLlJob`, `pszName`, `pszBuffer`, `nBufSize`; 2nd and 3rd by reference | ",
    "QX_LL23_EnumGetFirstChartField | 9 | 2: `hLlJob`, `nFlags` | ",
    "QX_LL23_SetNotificationCallbackExt | 100 | 3: `hLlJob`, `nEvent`, `lpfnNotify` | ",
    "QX_LL23_GetPrinterFromPrinterFile | 98 | 8: `hJob`, `nObjType`, `pszObjectName`, `nPrinter`, `pszPrinter`, `pnPrinterBufSize`, `pDevMode`, `pnDevModeBufSize`; 3rd, 5th, 6th and 8th by reference | ",
    "QX_LL23_PrintGetRemainingSpacePerTable | 102 | 3: `hLlJob`, `pszField`, `nDimension`; 2nd by reference | ",
    "QX_LL23_SetDefaultProjectParameter | 108 | 4: `hLlJob`, `pszParameter`, `pszValue`, `nFlags`; 2nd and 3rd by reference | ",
    "QX_LL23_GetDefaultProjectParameter | 110 | 5: `hLlJob`, `pszParameter`, `pszBuffer`, `nBufSize`, `pnFlags`; 2nd, 3rd and 5th by reference | ",
    "QX_LL23_PrintSetProjectParameter | 113 | 4: `hLlJob`, `pszParameter`, `pszValue`, `nFlags`; 2nd and 3rd by reference | ",
    "QX_LL23_PrintGetProjectParameter | 114 | 6: `hLlJob`, `pszParameter`, `bEvaluated`, `pszBuffer`, `nBufSize`, `pnFlags`; 2nd, 4th and 6th by reference | ",
    "QX_LL23_ExprContainsVariable | 7 | 3: `hLlJob`, `hExpr`, `pszVariable`; 3rd by reference | ",
    "QX_LL23_ExprIsConstant | 116 | 2: `hLlJob`, `hExpr` | ",
    "QX_LL23_ProfileStart | 136 | 4: `hThread`, `pszDescr`, `pszFilename`, `nTicksMS`; 2nd and 3rd by reference | ",
    "QX_LL23_ProfileEnd | 137 | 1: `hThread` | procedure-type",
    "QX_LL23_DbAddTable | 139 | 3: `hJob`, `pszTableID`, `pszDisplayName`; 2nd and 3rd by reference | ",
    "QX_LL23_DbAddTableRelation | 140 | 5: `hJob`, `pszTableID`, `pszParentTableID`, `pszRelationID`, `pszRelationDisplayName`; 2nd, 3rd, 4th and 5th by reference | ",
    "QX_LL23_DbAddTableSortOrder | 141 | 4: `hJob`, `pszTableID`, `pszSortOrderID`, `pszSortOrderDisplayName`; 2nd, 3rd and 4th by reference | ",
    "QX_LL23_PrintDbGetCurrentTable | 142 | 4: `hJob`, `pszTableID`, `nTableIDLength`, `bCompletePath`; 2nd by reference | ",
    "QX_LL23_PrintDbGetCurrentTableRelation | 143 | 3: `hJob`, `pszRelationID`, `nRelationIDLength`; 2nd by reference | ",
    "QX_LL23_PrintDbGetCurrentTableSortOrder | 146 | 3: `hJob`, `pszSortOrderID`, `nSortOrderIDLength`; 2nd by reference | ",
    "QX_LL23_DbDumpStructure | 149 | 1: `hJob` | ",
    "QX_LL23_PrintDbGetRootTableCount | 151 | 1: `hJob` | ",
    "QX_LL23_DbSetMasterTable | 152 | 2: `hJob`, `pszTableID`; 2nd by reference | ",
    "QX_LL23_DbGetMasterTable | 157 | 3: `hJob`, `pszBuffer`, `nBufSize`; 2nd by reference | ",
    "QX_LL23_XSetExportParameter | 158 | 4: `hLlJob`, `pszExtensionName`, `pszKey`, `pszValue`; 2nd, 3rd and 4th by reference | ",
    "QX_LL23_XGetExportParameter | 160 | 5: `hLlJob`, `pszExtensionName`, `pszKey`, `pszBuffer`, `nBufSize`; 2nd, 3rd and 4th by reference | ",
    "QX_LL23_XlatName | 164 | 4: `hLlJob`, `pszName`, `pszBuffer`, `nBufSize`; 2nd and 3rd by reference | ",
    "QX_LL23_DesignerProhibitEditingObject | 185 | 2: `hLlJob`, `pszObject`; 2nd by reference | ",
    "QX_LL23_GetUsedIdentifiers | 186 | 4: `hLlJob`, `pszProjectName`, `pszBuffer`, `nBufSize`; 2nd and 3rd by reference | ",
    "QX_LL23_ExprGetUsedVarsEx | 205 | 5: `hLlJob`, `lpExpr`, `pszBuffer`, `nBufSize`, `OrgName`; 3rd by reference | ",
    "QX_LL23_DomGetProject | 206 | 2: `hLlJob`, `phDOMObj`; 2nd by reference | ",
    "QX_LL23_DomGetProperty | 207 | 4: `hDOMObj`, `pszName`, `pszBuffer`, `nBufSize`; 2nd and 3rd by reference | ",
    "QX_LL23_DomSetProperty | 208 | 3: `hDOMObj`, `pszName`, `pszValue`; 2nd and 3rd by reference | ",
    "QX_LL23_DomGetObject | 209 | 3: `hDOMObj`, `pszName`, `phDOMSubObj`; 2nd and 3rd by reference | ",
    "QX_LL23_DomGetSubobjectCount | 210 | 2: `hDOMObj`, `pnCount`; 2nd by reference | ",
    "QX_LL23_DomGetSubobject | 211 | 3: `hDOMObj`, `nPosition`, `phDOMSubObj`; 3rd by reference | ",
    "QX_LL23_DomCreateSubobject | 212 | 4: `hDOMObj`, `nPosition`, `pszType`, `phDOMSubObj`; 3rd and 4th by reference | ",
    "QX_LL23_DomDeleteSubobject | 213 | 2: `hDOMObj`, `nPosition` | ",
    "QX_LL23_ProjectOpen | 214 | 4: `hLlJob`, `nObjType`, `pszObjName`, `nOpenMode`; 3rd by reference | ",
    "QX_LL23_ProjectSave | 215 | 2: `hLlJob`, `pszObjName`; 2nd by reference | ",
    "QX_LL23_ProjectClose | 216 | 1: `hLlJob` | ",
    "QX_LL23_AssociatePreviewControl | 218 | 3: `hLlJob`, `hWndControl`, `nFlags` | ",
    "QX_LL23_GetErrortext | 219 | 3: `nError`, `pszBuffer`, `nBufSize`; 2nd by reference | ",
    "QX_LL23_SetPreviewOption | 221 | 3: `hLlJob`, `nOption`, `nValue` | ",
    "QX_LL23_GetPreviewOption | 222 | 3: `hLlJob`, `nOption`, `pnValue`; 3rd by reference | ",
    "QX_LL23_DesignerInvokeAction | 223 | 2: `hLlJob`, `nMenuID` | ",
    "QX_LL23_DesignerRefreshWorkspace | 224 | 1: `hLlJob` | ",
    "QX_LL23_DesignerFileOpen | 225 | 3: `hLlJob`, `pszFilename`, `nFlags`; 2nd by reference | ",
    "QX_LL23_DesignerFileSave | 226 | 2: `hLlJob`, `nFlags` | ",
    "QX_LL23_DesignerAddAction | 227 | 8: `hLlJob`, `nID`, `nFlags`, `pszMenuText`, `pszMenuHierarchy`, `pszTooltipText`, `nIcon`, `pvReserved`; 4th, 5th and 6th by reference | ",
    "QX_LL23_DesignerGetOptionString | 236 | 4: `hLlJob`, `nIndex`, `pszBuffer`, `nBufSize`; 3rd by reference | ",
    "QX_LL23_DesignerSetOptionString | 237 | 3: `hLlJob`, `nIndex`, `pszBuffer`; 3rd by reference | ",
    "QX_LL23_JobOpenCopy | 239 | 1: `hJob` | ",
    "QX_LL23_GetProjectParameter | 249 | 5: `hLlJob`, `pszProjectName`, `pszParameter`, `pszBuffer`, `nBufSize`; 2nd, 3rd and 4th by reference | ",
    "QX_LL23_ConvertBLOBToString | 250 | 5: `pBytes`, `nBytes`, `pszBuffer`, `nBufSize`, `bWithCompression`; 1st and 3rd by reference | ",
    "QX_LL23_ConvertStringToBLOB | 251 | 3: `pszText`, `pBytes`, `nBytes`; 1st and 2nd by reference | ",
    "QX_LL23_DbAddTableRelationEx | 238 | 7: `hJob`, `pszTableID`, `pszParentTableID`, `pszRelationID`, `pszRelationDisplayName`, `pszKeyField`, `pszParentKeyField`; 2nd, 3rd, 4th, 5th, 6th and 7th by reference | ",
    "QX_LL23_DbAddTableSortOrderEx | 257 | 5: `hJob`, `pszTableID`, `pszSortOrderID`, `pszSortOrderDisplayName`, `pszField`; 2nd, 3rd, 4th and 5th by reference | ",
    "QX_LL23_GetUsedIdentifiersEx | 258 | 5: `hLlJob`, `pszProjectName`, `nIdentifierTypes`, `pszBuffer`, `nBufSize`; 2nd and 4th by reference | ",
    "QX_LL23_GetTempFileName | 259 | 5: `pszPrefix`, `pszExt`, `pszBuffer`, `nBufSize`, `nOptions`; 1st, 2nd and 3rd by reference | ",
    "QX_LL23_GetDebug | 260 | none | ",
    "QX_LL23_RTFEditorGetRTFControlHandle | 261 | 2: `hLlJob`, `hRTF` | ",
    "QX_LL23_GetDefaultPrinter | 262 | 5: `pszPrinter`, `pnPrinterBufSize`, `pDevMode`, `pnDevModeBufSize`, `nOptions`; 1st, 2nd and 4th by reference | ",
    "QX_LL23_LocAddDictionaryEntry | 263 | 5: `hLlJob`, `nLCID`, `pszKey`, `pszValue`, `nType`; 3rd and 4th by reference | ",
    "QX_LL23_LocAddDesignLCID | 264 | 2: `hLlJob`, `nLCID` | ",
    "QX_LL23_IsUILanguageAvailable | 265 | 2: `nLanguage`, `nTypesToLookFor` | ",
    "QX_LL23_IsUILanguageAvailableLCID | 266 | 2: `nLCID`, `nTypesToLookFor` | ",
    "QX_LL23_DbAddTableEx | 267 | 4: `hJob`, `pszTableID`, `pszDisplayName`, `nOptions`; 2nd and 3rd by reference | ",
    "QX_LL23_RTFSetTextEx | 269 | 4: `hLlJob`, `hRTF`, `nFlags`, `pszText`; 4th by reference | ",
    "QX_LL23_InplaceDesignerInteraction | 270 | 4: `hLlJob`, `nAction`, `wParam`, `lParam` | ",
    "QX_LL23_GetProjectDescription | 280 | 4: `hLlJob`, `pszProjectName`, `pszBuffer`, `nBufSize`; 2nd and 3rd by reference | ",
    "QX_LL23_SRTriggerExport | 289 | 5: `hJob`, `hSessionJob`, `pszID`, `pszExportFormat`, `nFlags`; 3rd and 4th by reference | ",
    "QX_LL23_ExprGetUsedFunctions | 292 | 4: `hLlJob`, `lpExpr`, `pszBuffer`, `nBufSize`; 3rd by reference | ",
    "QX_LL23_DesignerTriggerJobInUIThread | 293 | 2: `hLlJob`, `nUserData` | ",
    "QX_LL23_JobOpenCopyEx | 299 | 2: `hJob`, `nFlags` | ",
    "QX_LL23_UtilsLcidFromLocaleName | 319 | 1: `pszLocaleName`; 1st by reference | ",
    "QX_LL23_DesignerShowMessage | 320 | 4: `hJob`, `pszTitle`, `pszMessage`, `nFlags`; 2nd and 3rd by reference | ",
    "QX_LL23_UtilsGetProjectType | 325 | 2: `hJob`, `pszProjectFilename`; 2nd by reference | ",
    "QX_LL23_GetLastErrorText | 327 | 3: `hJob`, `pszBuffer`, `nBufSize`; 2nd by reference | ",
    "QX_LL23_StgsysStorageOpen | 1 | 4: `lpszFilename`, `pszTempPath`, `bReadOnly`, `bOneJobTranslation`; 1st and 2nd by reference | ",
    "QX_LL23_StgsysStorageClose | 3 | 1: `hStg` | procedure-type",
    "QX_LL23_StgsysGetAPIVersion | 4 | 1: `hStg` | ",
    "QX_LL23_StgsysGetFileVersion | 5 | 1: `hStg` | ",
    "QX_LL23_StgsysGetFilename | 6 | 5: `hStg`, `nJob`, `nFile`, `pszBuffer`, `nBufSize`; 4th by reference | ",
    "QX_LL23_StgsysGetJobCount | 8 | 1: `hStg` | ",
    "QX_LL23_StgsysSetJob | 9 | 2: `hStg`, `nJob` | ",
    "QX_LL23_StgsysGetJob | 37 | 1: `hStg` | ",
    "QX_LL23_StgsysGetPageCount | 10 | 1: `hStg` | ",
    "QX_LL23_StgsysGetJobOptionValue | 11 | 2: `hStg`, `nOption` | ",
    "QX_LL23_StgsysGetPageOptionValue | 12 | 3: `hStg`, `nPageIndex`, `nOption` | ",
    "QX_LL23_StgsysGetPageOptionString | 13 | 5: `hStg`, `nPageIndex`, `nOption`, `pszBuffer`, `nBufSize`; 4th by reference | ",
    "QX_LL23_StgsysSetPageOptionString | 15 | 4: `hStg`, `nPageIndex`, `nOption`, `pszBuffer`; 4th by reference | ",
    "QX_LL23_StgsysAppend | 17 | 2: `hStg`, `hStgToAppend` | ",
    "QX_LL23_StgsysDeleteJob | 18 | 2: `hStg`, `nPageIndex` | ",
    "QX_LL23_StgsysDeletePage | 19 | 2: `hStg`, `nPageIndex` | ",
    "QX_LL23_StgsysGetPageMetafile | 20 | 2: `hStg`, `nPageIndex` | ",
    "QX_LL23_StgsysDestroyMetafile | 22 | 1: `hMF` | ",
    "QX_LL23_StgsysDrawPage | 23 | 8: `hStg`, `hDC`, `hPrnDC`, `bAskPrinter`, `pRC`, `nPageIndex`, `bFit`, `pReserved`; 5th by reference | ",
    "QX_LL23_StgsysGetLastError | 24 | 1: `hStg` | ",
    "QX_LL23_StgsysDeleteFiles | 25 | 1: `hStg` | ",
    "QX_LL23_StgsysPrint | 26 | 9: `hStg`, `pszPrinterName1`, `pszPrinterName2`, `nStartPageIndex`, `nEndPageIndex`, `nCopies`, `nFlags`, `pszMessage`, `hWndParent`; 2nd, 3rd and 8th by reference | ",
    "QX_LL23_StgsysStoragePrint | 28 | 10: `lpszFilename`, `pszTempPath`, `pszPrinterName1`, `pszPrinterName2`, `nStartPageIndex`, `nEndPageIndex`, `nCopies`, `nFlags`, `pszMessage`, `hWndParent`; 1st, 2nd, 3rd, 4th and 9th by reference | ",
    "QX_LL23_StgsysGetPagePrinter | 30 | 5: `hStg`, `nPageIndex`, `pszDeviceName`, `nDeviceNameSize`, `phDevMode`; 3rd and 5th by reference | ",
    "QX_LS23_SetDebug | 32 | 1: `bOn` | procedure-type",
    "QX_LS23_GetViewerControlClassName | 33 | none | ",
    "QX_LS23_GetViewerControlDefaultMessage | 35 | none | ",
    "QX_LS23_CreateViewerControlOverParent | 36 | 2: `hStg`, `hParentControl` | ",
    "QX_LL23_StgsysGetJobOptionStringEx | 41 | 4: `hStg`, `pszKey`, `pszBuffer`, `nBufSize`; 2nd and 3rd by reference | ",
    "QX_LL23_StgsysSetJobOptionStringEx | 43 | 3: `hStg`, `pszKey`, `pszBuffer`; 2nd and 3rd by reference | ",
    "QX_LS23_ConversionJobOpen | 45 | 3: `hWndParent`, `nLanguage`, `pszFormat`; 3rd by reference | ",
    "QX_LS23_ConversionJobClose | 47 | 1: `hCnvJob` | ",
    "QX_LS23_ConversionConfigurationDlg | 52 | 2: `hCnvJob`, `hWndParent` | ",
    "QX_LS23_ConversionSetOptionString | 53 | 3: `hCnvJob`, `pszKey`, `pszData`; 2nd and 3rd by reference | ",
    "QX_LS23_ConversionGetOptionString | 55 | 4: `hCnvJob`, `pszKey`, `pszBuffer`, `nBufSize`; 2nd and 3rd by reference | ",
    "QX_LS23_ConversionConvertEMFToFile | 57 | 3: `hCnvJob`, `hEMF`, `pszFilename`; 3rd by reference | ",
    "QX_LS23_ConversionConvertStgToFile | 59 | 3: `hCnvJob`, `hStg`, `pszFilename`; 3rd by reference | ",
    "QX_LL23_StgsysStorageConvert | 70 | 3: `pszStgFilename`, `pszDstFilename`, `pszFormat`; 1st, 2nd and 3rd by reference | ",
    "QX_LL23_StgsysConvert | 72 | 3: `hStg`, `pszDstFilename`, `pszFormat`; 2nd and 3rd by reference | ",
    "QX_LS23_MailConfigurationDialog | 61 | 4: `hWndParent`, `pszSubkey`, `nFlags`, `nLanguage`; 2nd by reference | ",
    "QX_LS23_MailJobOpen | 63 | 1: `nLanguage` | ",
    "QX_LS23_MailJobClose | 64 | 1: `hJob` | ",
    "QX_LS23_MailSetOptionString | 65 | 3: `hJob`, `pszKey`, `pszValue`; 2nd and 3rd by reference | ",
    "QX_LS23_MailGetOptionString | 67 | 4: `hJob`, `pszKey`, `pszBuffer`, `nBufSize`; 2nd and 3rd by reference | ",
    "QX_LS23_MailSendFile | 69 | 2: `hJob`, `hWndParent` | ",
    "QX_LL23_StgsysStorageCreate | 76 | 5: `lpszFilename`, `pszTempPath`, `hRefDC`, `prcArea`, `bPhysicalPage`; 1st, 2nd and 4th by reference | ",
    "QX_LL23_StgsysAppendEMF | 78 | 5: `hStg`, `hEMFToAppend`, `hRefDC`, `prcArea`, `bPhysicalPage`; 4th by reference | ",
    "QX_LS23_ProfileStart | 79 | 4: `hThread`, `pszDescr`, `pszFilename`, `nTicksMS`; 2nd and 3rd by reference | ",
    "QX_LS23_ProfileEnd | 81 | 1: `hThread` | procedure-type",
    "QX_LS23_MailView | 83 | 4: `hWndParent`, `pszMailFile`, `nRights`, `nLanguage`; 2nd by reference | ",
    "QX_LS23_InternalCreateViewerControlOverParent13 | 87 | 2: `hParentControl`, `nFlags` | ",
    "QX_LS23_InternalGetViewerControlFromParent13 | 88 | 1: `hParentControl` | ",
    "QX_LS23_SetDlgboxMode | 89 | 1: `nMode` | procedure-type",
    "QX_LS23_GetDlgboxMode | 90 | none | ",
    "QX_LS23_GetDebug | 94 | none | ",
    "QX_LL23_StgsysSetUILanguage | 105 | 2: `hStg`, `nCMBTLanguage` | ",
};

// The engine functions that the versions bind differently:
// function | library | ordinal | parameters | 23 | 21 | 18.
constexpr const char* kUnterschiede[] = {
    "LlSetNotificationCallback | main | 17 | 2 | QX_LL23_SetNotificationCallback | none | none",
    "LlSetNotificationCallbackExt | main | 100 | 3 | QX_LL23_SetNotificationCallbackExt | none | none",
    "LlSRTriggerExport | main | 289 | 5; 3rd and 4th by reference | QX_LL23_SRTriggerExport | QX_LL21_SRTriggerExport | none",
    "LlExprGetUsedFunctions | main | 292 | 4; 3rd by reference | QX_LL23_ExprGetUsedFunctions | QX_LL21_ExprGetUsedFunctions | none",
    "LlDesignerTriggerJobInUIThread | main | 293 | 2 | QX_LL23_DesignerTriggerJobInUIThread | QX_LL21_DesignerTriggerJobInUIThread | none",
    "LlJobOpenCopyEx | main | 299 | 2 | QX_LL23_JobOpenCopyEx | QX_LL21_JobOpenCopyEx | none",
    "LlUtilsLcidFromLocaleName | main | 319 | 1; 1st by reference | QX_LL23_UtilsLcidFromLocaleName | none | none",
    "LlDesignerShowMessage | main | 320 | 4; 2nd and 3rd by reference | QX_LL23_DesignerShowMessage | none | none",
    "LlUtilsGetProjectType | main | 325 | 2; 2nd by reference | QX_LL23_UtilsGetProjectType | none | none",
    "LlGetLastErrorText | main | 327 | 3; 2nd by reference | QX_LL23_GetLastErrorText | none | none",
    "LsGetViewerControlClassNameEx | storage and viewer | 93 | none | none | QX_LS21_GetViewerControlClassNameEx | Qx_LsGetViewerControlClassNameEx",
    "LsJobOpen | storage and viewer | 99 | none | none | QX_LS21_JobOpen | Qx_LsJobOpen",
    "LsJobClose | storage and viewer | 100 | 1; procedure-type (returns NIL) | none | QX_LS21_JobClose | Qx_LsJobClose",
    "LlStgsysSetUILanguage | storage and viewer | 105 | 2 | QX_LL23_StgsysSetUILanguage | QX_LL21_StgsysSetUILanguage | none",
};

std::vector<std::string> spalten(const std::string& zeile) {
  std::vector<std::string> r;
  std::stringstream s(zeile);
  for (std::string t; std::getline(s, t, '|');) {
    const std::size_t a = t.find_first_not_of(' '), e = t.find_last_not_of(' ');
    r.push_back(a == std::string::npos ? std::string() : t.substr(a, e - a + 1));
  }
  while (r.size() < 4) r.emplace_back();
  return r;
}

// "4: `a`, `b`, `c`, `d`; 3rd by reference" or "5; 3rd and 4th by reference".
void parameter(const std::string& text, int& anzahl, std::uint32_t& perReferenz) {
  anzahl = text.rfind("none", 0) == 0 ? 0 : std::stoi(text);
  perReferenz = 0;
  const std::size_t p = text.find(';');
  if (p == std::string::npos || text.find("by reference", p) == std::string::npos) return;
  std::stringstream s(text.substr(p + 1));
  for (std::string w; s >> w;)
    if (w.size() > 2 && std::isdigit(static_cast<unsigned char>(w[0]))) perReferenz |= 1u << (std::stoi(w) - 1);
}

struct Erwartet {
  std::string name;
  bool speicher = false;  // the storage and viewer library
  int ordinal = 0;
  int anzahl = 0;
  std::uint32_t perReferenz = 0;
  bool prozedur = false;
};

// The name a version gives an engine function (the naming rule).
std::string nameIn(const std::string& version, const std::string& funktion, bool speicher) {
  const bool ls = funktion.rfind("Ls", 0) == 0;
  const std::string rest = funktion.substr(2);
  if (version == "18") return (ls ? "Qx_Ls" : speicher ? "Qx_Ll" : "Qx_ll") + rest;
  return (ls ? "QX_LS" : "QX_LL") + version + "_" + rest;
}

std::vector<Erwartet> erwartet(const std::string& version) {
  const int spalte = version == "23" ? 4 : version == "21" ? 5 : 6;
  std::set<std::string> fehlt;  // version 23's names this version lacks
  std::vector<Erwartet> dazu;
  for (const char* z : kUnterschiede) {
    const std::vector<std::string> s = spalten(z);
    if (s[4] != "none" && s[spalte] == "none") fehlt.insert(s[4]);
    if (s[4] == "none" && s[spalte] != "none") {
      Erwartet e;
      e.name = s[spalte];
      e.speicher = s[1] == "storage and viewer";
      e.ordinal = std::stoi(s[2]);
      parameter(s[3], e.anzahl, e.perReferenz);
      e.prozedur = s[3].find("procedure-type") != std::string::npos;
      dazu.push_back(e);
    }
  }
  std::vector<Erwartet> r;
  for (const char* z : kZeilen23) {
    const std::vector<std::string> s = spalten(z);
    if (fehlt.count(s[0])) continue;
    Erwartet e;
    e.ordinal = std::stoi(s[1]);
    parameter(s[2], e.anzahl, e.perReferenz);
    e.prozedur = s[3] == "procedure-type";
    // The storage library's rows are those of QX_LS23_ and QX_LL23_Stgsys.
    e.speicher = s[0].rfind("QX_LS23_", 0) == 0 || s[0].rfind("QX_LL23_Stgsys", 0) == 0;
    const std::string funktion = (s[0].rfind("QX_LS23_", 0) == 0 ? "Ls" : "Ll") + s[0].substr(8);
    e.name = nameIn(version, funktion, e.speicher);
    r.push_back(e);
  }
  r.insert(r.end(), dazu.begin(), dazu.end());
  return r;
}

class BindingTable : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    lang::callFunction("LL_EngineProvider", {Value("DOUBLE")});
    for (const char* b : {"LL", "LS"}) {
      bindung::modulInit(GetParam(), b);
      bindung::modulExit(GetParam(), b);
    }
  }
  void TearDown() override {
    for (const char* b : {"LL", "LS"}) bindung::modulExit(GetParam(), b);
    for (const char* b : {"LL", "LS"}) {
      bindung::modulInit(GetParam(), b);
      bindung::modulExit(GetParam(), b);
    }
    lang::callFunction("LL_EngineProvider", {Value("")});
  }
};

TEST_P(BindingTable, EveryFunctionCallsItsLibraryAndOrdinalWithItsParameters) {
  const std::string v = GetParam();
  const std::vector<Erwartet> funktionen = erwartet(v);
  ASSERT_TRUE(bindung::modulInit(v, "LL"));
  ASSERT_TRUE(bindung::modulInit(v, "LS"));
  int haupt = 0, speicher = 0;
  for (const Erwartet& e : funktionen) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(lang::isFunction(e.name));
    (e.speicher ? speicher : haupt) += 1;
    // Every argument a text by reference: only the by-reference positions
    // reach the engine as the caller's own, the others as values.
    std::vector<Value> werte(e.anzahl, Value(std::string(12, '.')));
    std::vector<Value*> slots;
    for (Value& w : werte) slots.push_back(&w);
    lang::Args args(slots.data(), slots.size(), (1ull << e.anzahl) - 1);
    const std::size_t vorher = bindung::doppelAufrufe().size();
    const Value r = lang::callFunction(e.name, args);
    const std::vector<bindung::Aufruf> aufrufe = bindung::doppelAufrufe();
    ASSERT_EQ(aufrufe.size(), vorher + 1);
    const bindung::Aufruf& a = aufrufe.back();
    EXPECT_EQ(a.bibliothek, std::string(e.speicher ? "CMLS" : "CMLL") + v + ".DLL");
    EXPECT_EQ(a.ordinal, e.ordinal);
    EXPECT_EQ(static_cast<int>(a.argumente.size()), e.anzahl);
    EXPECT_EQ(a.perReferenz, e.perReferenz);
    if (e.prozedur) {
      EXPECT_TRUE(r.isNil());
    } else {
      ASSERT_TRUE(r.isNumber());
      EXPECT_EQ(r.asInt(), e.ordinal + 1000);
    }
    for (int i = 0; i < e.anzahl; ++i) {
      const bool ref = (e.perReferenz >> i) & 1u;
      EXPECT_EQ(werte[i].text(), ref ? std::to_string(e.ordinal + 1000) + std::string(8, '.') : std::string(12, '.'))
          << "parameter " << i + 1;
    }
  }
  // One template per function, none more: the module binds exactly these.
  bindung::Zustand ll, ls;
  ASSERT_TRUE(bindung::zustand(v, "LL", ll));
  ASSERT_TRUE(bindung::zustand(v, "LS", ls));
  EXPECT_EQ(ll.vorbereitet, haupt);
  EXPECT_EQ(ls.vorbereitet, speicher);
  const std::map<std::string, std::pair<int, int>> zahlen = {{"23", {197, 56}}, {"21", {191, 59}}, {"18", {187, 58}}};
  EXPECT_EQ(haupt, zahlen.at(v).first);
  EXPECT_EQ(speicher, zahlen.at(v).second);
}

INSTANTIATE_TEST_SUITE_P(Versions, BindingTable, ::testing::Values("23", "21", "18"));

TEST(BindingNames, AVersionBindsNoFunctionItLacks) {
  for (const char* n : {"QX_LL21_SetNotificationCallback", "QX_LL21_GetLastErrorText", "Qx_llSRTriggerExport",
                        "Qx_llJobOpenCopyEx", "Qx_LlStgsysSetUILanguage", "QX_LS23_JobOpen", "QX_LS23_JobClose",
                        "QX_LL18_JobOpen", "Qx_LsStgsysStorageOpen"})
    EXPECT_FALSE(lang::isFunction(n)) << n;
  for (const char* n : {"QX_LL21_SRTriggerExport", "QX_LL21_StgsysSetUILanguage", "Qx_LsJobClose", "Qx_llJobOpen",
                        "Qx_LlStgsysStorageOpen", "QX_LS21_GetViewerControlClassNameEx"})
    EXPECT_TRUE(lang::isFunction(n)) << n;
  // Registered once, by the binding.
  EXPECT_EQ(lang::functionModules("QX_LL23_JobOpen").size(), 1u);
  EXPECT_EQ(lang::functionModules("QX_LL23_StgsysStorageOpen").size(), 1u);
}

}  // namespace
}  // namespace qx
