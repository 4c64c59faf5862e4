; The Windows installer: for every user of the machine, under Program Files, with a Start menu entry and an
; uninstaller that removes exactly what was installed. Silent with /S. Built by scripts/package-windows.sh, which
; passes VERSION, the file lists INSTALLS and REMOVES, ICON, LICENSE and OUTFILE.
; A 64-bit installer for the 64-bit program: it needs no 32-bit layer (which wine64 alone lacks as well).
Target amd64-unicode
!include "MUI2.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kettwerk"
; The sign a running Kettwerk holds (src/process_start.h).
!define RUNNING_SIGN "Global\Kettwerk.Verkettieren.Laeuft"

Name "Kettwerk"
Caption "Kettwerk ${VERSION} einrichten"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Kettwerk"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "Kettwerk ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1031 "ProductName" "Kettwerk"
VIAddVersionKey /LANG=1031 "CompanyName" "Kettwerk-Entwickler"
VIAddVersionKey /LANG=1031 "FileDescription" "Kettwerk - Dateien verkettieren: Einrichtung"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "GNU GPL 3 oder neuer"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartAsTheUser
!insertmacro MUI_PAGE_WELCOME
; The GPL asks nobody to agree to it before using the program: the page shows it, and "Weiter" goes on.
!define MUI_LICENSEPAGE_TEXT_TOP "Kettwerk ist freie Software unter der GNU General Public License, Version 3 oder neuer."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Sie dürfen Kettwerk benutzen, weitergeben und ändern, wie diese Lizenz es erlaubt; \
    zustimmen müssen Sie ihr dafür nicht."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

; Files of a running program cannot be replaced or removed, and an uninstaller that went on would leave them
; behind with no entry left to remove them. While Kettwerk runs: asks to close it and try again; silent, the run
; ends with exit code 2 and changes nothing (closing the program for the user could cut a join short).
!macro WaitUntilKettwerkHasEnded un
Function ${un}WaitUntilKettwerkHasEnded
    retry:
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_SIGN}") p .r0'
    IntPtrCmp $0 0 ended
    System::Call 'kernel32::CloseHandle(p r0)'
    IfSilent silent
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Kettwerk läuft noch. Bitte beenden Sie Kettwerk und wählen Sie dann \
        $\"Wiederholen$\"." IDRETRY retry
    Quit
    silent:
    SetErrorLevel 2
    Quit
    ended:
FunctionEnd
!macroend
!insertmacro WaitUntilKettwerkHasEnded ""
!insertmacro WaitUntilKettwerkHasEnded "un."

; The finish page's start: through Explorer, so that Kettwerk runs as the user who is logged on, not with the
; installer's administrator rights (Windows would block drops from the user's Explorer on it, and what it wrote
; would belong to the administrators).
Function StartAsTheUser
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\kettwerk.exe"'
FunctionEnd

Function .onInit
    SetRegView 64
    SetShellVarContext all
    Call WaitUntilKettwerkHasEnded
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
    Call un.WaitUntilKettwerkHasEnded
FunctionEnd

Section
    !include "${INSTALLS}"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\Deinstallieren.exe"
    CreateShortcut "$SMPROGRAMS\Kettwerk.lnk" "$INSTDIR\kettwerk.exe" "" "$INSTDIR\kettwerk.exe" 0 SW_SHOWNORMAL "" \
        "Dateien verkettieren"
    ; Explorer's "Senden an" hands the selected files to Kettwerk (the installing user's; Windows keeps no Send To
    ; menu for all users).
    CreateShortcut "$SENDTO\Kettwerk.lnk" "$INSTDIR\kettwerk.exe" "" "$INSTDIR\kettwerk.exe" 0 SW_SHOWNORMAL "" \
        "Dateien verkettieren"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kettwerk"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Kettwerk-Entwickler"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kettwerk.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Deinstallieren.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Deinstallieren.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; The size the apps list shows, in KiB, of what was just installed.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
    !include "${REMOVES}"
    ; The entry and the uninstaller go only with the program: what could not be removed can be removed later.
    IfFileExists "$INSTDIR\kettwerk.exe" 0 removed
    SetErrorLevel 2
    Abort "Kettwerk konnte nicht vollständig entfernt werden."
    removed:
    Delete "$INSTDIR\Deinstallieren.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Kettwerk.lnk"
    Delete "$SENDTO\Kettwerk.lnk"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
