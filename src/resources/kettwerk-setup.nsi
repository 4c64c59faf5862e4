; The Windows installer: for every user of the machine, under Program Files, with a Start menu entry and an
; uninstaller that removes exactly what was installed. Silent with /S. Built by scripts/package-windows.sh, which
; passes VERSION, the file lists INSTALLS and REMOVES, ICON and OUTFILE.
; A 64-bit installer for the 64-bit program: it needs no 32-bit layer (which wine64 alone lacks as well).
Target amd64-unicode
!include "MUI2.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kettwerk"

Name "Kettwerk"
Caption "Kettwerk ${VERSION} einrichten"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Kettwerk"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "Kettwerk ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1031 "ProductName" "Kettwerk"
VIAddVersionKey /LANG=1031 "FileDescription" "Kettwerk - Dateien verkettieren: Einrichtung"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "GNU GPL 3 oder neuer"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\kettwerk.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section
    !include "${INSTALLS}"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\Deinstallieren.exe"
    CreateShortcut "$SMPROGRAMS\Kettwerk.lnk" "$INSTDIR\kettwerk.exe" "" "$INSTDIR\kettwerk.exe" 0 SW_SHOWNORMAL "" \
        "Dateien verkettieren"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kettwerk"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Die Kettwerk-Entwickler"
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
    Delete "$INSTDIR\Deinstallieren.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Kettwerk.lnk"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
