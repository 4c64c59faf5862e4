; The Windows installer: for every user of the machine, under Program Files, with a Start menu entry and an
; uninstaller that removes exactly what was installed. Silent with /S. Built by scripts/package-windows.sh, which
; passes VERSION, the file lists INSTALLS and REMOVES, ICON, LICENSE, OUTFILE and UNINSTALLER.
; Compiled twice: with UNINSTALLER_MAKER defined it is a silent program that only writes the uninstaller to
; UNINSTALLER, so that the uninstaller carries a version resource of its own (NSIS writes an uninstaller from the
; program that writes it); the installer then installs that file as it is.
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
SetCompressor /SOLID lzma
BrandingText "Kettwerk ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1031 "ProductName" "Kettwerk"
VIAddVersionKey /LANG=1031 "CompanyName" "Kettwerk-Entwickler"
!ifdef UNINSTALLER_MAKER
RequestExecutionLevel user
SilentInstall silent
VIAddVersionKey /LANG=1031 "FileDescription" "Kettwerk deinstallieren"
!else
RequestExecutionLevel admin
VIAddVersionKey /LANG=1031 "FileDescription" "Kettwerk - Dateien verkettieren: Einrichtung"
!endif
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "GNU GPL 3 oder neuer"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!ifdef UNINSTALLER_MAKER
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!else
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
!endif
!insertmacro MUI_LANGUAGE "German"

; Files of a running program cannot be replaced or removed, and an uninstaller that went on would leave them
; behind with no entry left to remove them. While Kettwerk runs: asks to close it and try again; silent, the run
; ends with exit code 2 and changes nothing (closing the program for the user could cut a join short). Asked at
; the start and again when the files are about to change: the program may have been started while the pages
; were shown.
!macro WaitUntilKettwerkHasEnded un
Function ${un}WaitUntilKettwerkHasEnded
    retry:
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_SIGN}") p .r0'
    IntPtrCmp $0 0 ended
    System::Call 'kernel32::CloseHandle(p r0)'
    IfSilent silent
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Kettwerk läuft noch. Bitte beenden Sie Kettwerk und wählen Sie dann \
        $\"Wiederholen$\"." IDRETRY retry
    SetErrorLevel 2
    Quit
    silent:
    SetErrorLevel 2
    Quit
    ended:
FunctionEnd
!macroend

!ifdef UNINSTALLER_MAKER
Section
    WriteUninstaller "${UNINSTALLER}"
SectionEnd

!insertmacro WaitUntilKettwerkHasEnded "un."

Function un.onInit
    SetRegView 64
    SetShellVarContext all
    Call un.WaitUntilKettwerkHasEnded
FunctionEnd

; The uninstaller runs where it lies (the uninstall entry starts it with _?=, so that whoever started it waits
; for it and gets its exit code) or, started without _?=, as a copy NSIS makes in %TEMP%. Either way a running
; program cannot remove its own file and folder: a hidden command, started last, removes them once the
; uninstaller has ended, with the folders the installer made above the program's folder when they are empty,
; and then itself.
!define REMOVER_TRIES 60
Function un.RemoveWhatRemainsAfterTheEnd
    GetTempFileName $1
    Delete "$1"
    StrCpy $1 "$1.cmd"
    FileOpen $2 "$1" w
    FileWrite $2 "@echo off$\r$\n"
    FileWrite $2 "for /l %%i in (1,1,${REMOVER_TRIES}) do ($\r$\n"
    FileWrite $2 '  del /f /q "$EXEPATH" >nul 2>&1$\r$\n'
    FileWrite $2 '  del /f /q "$INSTDIR\Deinstallieren.exe" >nul 2>&1$\r$\n'
    FileWrite $2 '  if not exist "$EXEPATH" if not exist "$INSTDIR\Deinstallieren.exe" goto removed$\r$\n'
    FileWrite $2 "  ping -n 2 127.0.0.1 >nul$\r$\n"
    FileWrite $2 ")$\r$\n"
    FileWrite $2 ":removed$\r$\n"
    ; The copy NSIS made lies in a folder of its own under %TEMP%.
    StrCmp "$EXEDIR" "$INSTDIR" +2
    FileWrite $2 'rmdir "$EXEDIR" >nul 2>&1$\r$\n'
    FileWrite $2 'rmdir "$INSTDIR" >nul 2>&1$\r$\n'
    ; The folders the installer made above the program's folder, from the innermost out: each only when empty.
    StrCpy $3 "$INSTDIR"
    StrCmp $4 "" written
    parent:
    ${GetParent} "$3" $3
    StrCmp $3 "" written
    FileWrite $2 'rmdir "$3" >nul 2>&1$\r$\n'
    StrCmp $3 $4 written parent
    written:
    FileWrite $2 '(goto) 2>nul & del /f /q "%~f0"$\r$\n'
    FileClose $2
    ; Started in %TEMP%: a command whose working folder is the program's folder could not remove it.
    SetOutPath "$TEMP"
    ExecShell "open" "$SYSDIR\cmd.exe" '/d /q /c "$1"' SW_HIDE
FunctionEnd

Section "Uninstall"
    Call un.WaitUntilKettwerkHasEnded
    ; The outermost folder the installer made for the program's folder, if it made any above it.
    ReadRegStr $4 HKLM "${UNINSTALL_KEY}" "KettwerkMadeFolder"
    !include "${REMOVES}"
    ; The entry and the uninstaller go only with the program: what could not be removed can be removed later.
    IfFileExists "$INSTDIR\kettwerk.exe" 0 removed
    SetErrorLevel 2
    Abort "Kettwerk konnte nicht vollständig entfernt werden."
    removed:
    Delete "$SMPROGRAMS\Kettwerk.lnk"
    Delete "$SENDTO\Kettwerk.lnk"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    Call un.RemoveWhatRemainsAfterTheEnd
SectionEnd
!else
!insertmacro WaitUntilKettwerkHasEnded ""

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

; The outermost folder above the program's folder that does not exist yet (empty when there is none), for the
; uninstaller to remove again when it is empty.
Function OutermostFolderToMake
    StrCpy $0 ""
    StrCpy $1 "$INSTDIR"
    up:
    ${GetParent} "$1" $1
    StrCmp $1 "" done
    IfFileExists "$1\*.*" done
    StrCpy $0 "$1"
    Goto up
    done:
FunctionEnd

Section
    Call WaitUntilKettwerkHasEnded
    ReadRegStr $5 HKLM "${UNINSTALL_KEY}" "KettwerkMadeFolder"
    StrCmp $5 "" 0 +3
    Call OutermostFolderToMake
    StrCpy $5 $0
    !include "${INSTALLS}"
    SetOutPath "$INSTDIR"
    File "/oname=Deinstallieren.exe" "${UNINSTALLER}"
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
    ; In place (_?=, the last argument, unquoted even with spaces): without it the uninstaller would copy itself
    ; away, start the copy and end at once with 0, and whoever started it could neither wait for it nor learn
    ; that it refused.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Deinstallieren.exe" _?=$INSTDIR'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Deinstallieren.exe" /S _?=$INSTDIR'
    StrCmp $5 "" +2
    WriteRegStr HKLM "${UNINSTALL_KEY}" "KettwerkMadeFolder" "$5"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; The size the apps list shows, in KiB, of what was just installed.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd
!endif
