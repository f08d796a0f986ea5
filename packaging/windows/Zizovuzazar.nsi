; The installer for 64-bit Windows: the program folder into Program Files for every user of the
; machine, a Start-menu shortcut, the uninstaller and the entry of "Apps and features".
; /S installs silently, and the uninstaller's /S removes it all silently.
; It installs on Windows 10 and later alone, as the program and its toolkit need, and only for an
; administrator; elsewhere it says why, in a box (or, with /S, in its exit code alone), and
; changes nothing.
; scripts/build-windows compiles it with:
;   PRODUCT  an include that defines VERSION (e.g. 1.0.0), PUBLISHER and COPYRIGHT, as the
;            program's own version resource has them
;   OUTFILE  the installer to write
;   ICON     the program's icon (.ico)
;   FINISH_BITMAP  the finish page's picture, 164 x 314 pixels
;   FILES    an include of the folder's File commands, SetOutPath before each subfolder's
;   UNFILES  an include that deletes those same files and subfolders again
;   SIZE_KB  the installed folder's size, in KiB
;   SIGN     where the build signs: the command that signs a file, for the uninstaller
; A 64-bit installer, for the program is one: Windows without 64-bit support cannot start it.
Target amd64-unicode
ManifestDPIAware true
; Windows 10 and 11, which then say what they are rather than pass for Windows 8.
ManifestSupportedOS {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}
SetCompressor /SOLID lzma
!ifdef SIGN
  !uninstfinalize '"${SIGN}" "%1"' = 0
!endif
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include WinVer.nsh
!include "${PRODUCT}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zizovuzazar"
; The exit codes of a refusal, beside NSIS's own 1 (cancelled) and 2 (aborted).
!define EXIT_OLD_WINDOWS 3
!define EXIT_NOT_ADMIN 4

Name "Zizovuzazar"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Zizovuzazar"
BrandingText "Zizovuzazar ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1040 "ProductName" "Zizovuzazar"
VIAddVersionKey /LANG=1040 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1040 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1040 "FileDescription" "Installazione di Zizovuzazar"
VIAddVersionKey /LANG=1040 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1040 "LegalCopyright" "${COPYRIGHT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEFINISHPAGE_BITMAP "${FINISH_BITMAP}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\Zizovuzazar.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Italian"

Function .onInit
  ${IfNot} ${AtLeastWin10}
    MessageBox MB_ICONSTOP|MB_OK "Zizovuzazar richiede Windows 10 o una versione successiva.$\r$\nNon è stato installato nulla." /SD IDOK
    SetErrorLevel ${EXIT_OLD_WINDOWS}
    Quit
  ${EndIf}
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_ICONSTOP|MB_OK "Per installare Zizovuzazar servono i diritti di amministratore.$\r$\nNon è stato installato nulla." /SD IDOK
    SetErrorLevel ${EXIT_NOT_ADMIN}
    Quit
  ${EndIf}
  ; The program's key and the shortcut belong to the machine, in the registry's 64-bit view,
  ; not to the user who installs.
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section
  ; An earlier install goes first, with its own uninstaller, so that none of its files that
  ; this version no longer has stays behind.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\Uninstall.exe"
    ExecWait '"$0\Uninstall.exe" /S _?=$0'
    Delete "$0\Uninstall.exe"
    RMDir "$0"
  ${EndIf}

  !include "${FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Zizovuzazar.lnk" "$INSTDIR\Zizovuzazar.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Zizovuzazar"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Zizovuzazar.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section Uninstall
  ; Only what the installer put there: a file the user left in the folder keeps it, and it.
  !include "${UNFILES}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Zizovuzazar.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
