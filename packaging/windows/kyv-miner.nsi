; The Windows installer of KYV Miner, built by scripts/release with Debian's
; makensis:
;   makensis -WX -DVERSION=<x.y.z> -DSTAGE=<folder> -DICON=<.ico> -DOUTFILE=<setup.exe> kyv-miner.nsi
; STAGE holds the files to install: kyv-miner.exe, kyv-pool.exe, README.txt,
; LICENSE.txt, THIRD-PARTY-NOTICES.txt.
;
; A 64-bit installer for all accounts of the machine: the programs go to
; Program Files\KYV Miner, two Start-menu entries for everyone (the
; application, and the test pool that README.txt has the user start first),
; and an uninstaller registered under Add/Remove Programs. The Start-menu
; entries start their programs in the install folder, as a double-click on
; kyv-miner.exe does, so config.yaml and the miner's log\ live there; the
; application runs with administrator rights and can write there.
;
; The uninstaller deletes exactly the files this installer wrote and removes
; the install folder only when it is empty: the settings, the miner's logs,
; any plot file and the tools in %USERPROFILE%\miner are the user's and stay.

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!ifndef VERSION | STAGE | ICON | OUTFILE
  !error "VERSION, STAGE, ICON and OUTFILE must be given with -D"
!endif

!define PRODUCT "KYV Miner"
!define POOL_LINK "$SMPROGRAMS\${PRODUCT} test pool.lnk"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PRODUCT}"

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartApplication
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; No language page: the installer speaks the system's language, Chinese on a
; Chinese Windows (simplified or traditional) and English on every other.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString NeedsAdmin ${LANG_ENGLISH} "${PRODUCT} is installed for every account of this computer and needs administrator rights. Start the setup again as an administrator."
LangString NeedsAdmin ${LANG_SIMPCHINESE} "${PRODUCT} 为本计算机的所有用户安装，需要管理员权限。请以管理员身份重新运行安装程序。"

!macro RequireAdmin
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "admin"
    MessageBox MB_ICONSTOP|MB_OK "$(NeedsAdmin)" /SD IDOK
    SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
    Quit
  ${EndIf}
!macroend

Function .onInit
  !insertmacro RequireAdmin
  SetShellVarContext all
FunctionEnd

Function un.onInit
  !insertmacro RequireAdmin
  SetShellVarContext all
FunctionEnd

Section "${PRODUCT}" SectionMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}\kyv-miner.exe"
  File "${STAGE}\kyv-pool.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\THIRD-PARTY-NOTICES.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut's working folder is the output folder: the install folder.
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\kyv-miner.exe" "" "$INSTDIR\kyv-miner.exe" 0
  CreateShortcut "${POOL_LINK}" "$INSTDIR\kyv-pool.exe" "" "$INSTDIR\kyv-pool.exe" 0

  SectionGetSize ${SectionMain} $0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kyv-miner.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The finish page's "Run": started from the install folder, as the shortcut.
Function StartApplication
  SetOutPath "$INSTDIR"
  Exec '"$INSTDIR\kyv-miner.exe"'
FunctionEnd

Section "Uninstall"
  ; A file still in use (the application running) goes at the next restart.
  Delete /REBOOTOK "$INSTDIR\kyv-miner.exe"
  Delete /REBOOTOK "$INSTDIR\kyv-pool.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "${POOL_LINK}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when nothing else is left in it: never recursive.
  RMDir "$INSTDIR"
SectionEnd
