# The Windows installer, packed by tools/windows.sh with NSIS: a per-user
# install that needs no administrator, into the user's programs folder, with
# a Start-menu entry and an uninstaller listed among the user's installed
# apps. The player's files stay in %APPDATA%\Quambrel, which the uninstaller
# removes, the whole folder, only when the player ticks its box (or with
# /REMOVESAVES). /S installs or uninstalls without a question. While the game
# runs, the uninstaller removes nothing: it asks the player to close it
# (Retry / Cancel); run with /S it gives up at once with exit code 2. (NSIS
# runs an uninstaller from a copy of itself that the command started does
# not wait for: the code reaches a caller that runs it in place with
# `_?=FOLDER` and waits for it.)
#
# tools/windows.sh passes: VERSION (1.2.3), BITS (64 or 32), ICON (the
# game's .ico), FILES and UNFILES (the lists of the files to install and
# to remove, made from the zip's folder) and OUTFILE.

# The installer is a program of the game's own width: a 64-bit Windows
# (and a 64-bit wine) needs nothing more to run it.
!if ${BITS} == 64
Target amd64-unicode
!else
Target x86-unicode
!endif
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh

!define APP "Quambrel"
!define PUBLISHER "The Quambrel development team"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quambrel"

Name "${APP}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${APP} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${APP}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${APP} ${VERSION} setup (${BITS}-bit)"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "2026 ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\quambrel.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!define MUI_COMPONENTSPAGE_NODESC
!define MUI_COMPONENTSPAGE_TEXT_TOP "The game is removed. Your high scores, settings, block colours, screenshots and replays stay in $APPDATA\${APP}, with any files of your own you put there, unless you tick the box below to remove that whole folder."
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    SetShellVarContext current
FunctionEnd

Section "${APP}"
    SectionIn RO
    !include "${FILES}"
    # The mark that makes this copy keep the player's files in AppData,
    # though its own folder can be written.
    SetOutPath "$INSTDIR"
    FileOpen $0 "$INSTDIR\installed.txt" w
    FileWrite $0 "This copy of ${APP} was installed by its setup program. It keeps$\r$\n"
    FileWrite $0 "your high scores, settings and colours in %APPDATA%\${APP}.$\r$\n"
    FileClose $0
    WriteUninstaller "$INSTDIR\uninstall.exe"
    # The Start menu's entry starts the game in its folder, with its icon.
    CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\quambrel.exe" "" "$INSTDIR\quambrel.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quambrel.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    SectionGetSize 0 $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

# The program goes first, and nothing else before it: a running program
# cannot be removed, on Windows as under wine, and while the game runs it
# would hold its program and libraries in a folder without an uninstaller.
Function un.RemoveProgramOrStop
    IfFileExists "$INSTDIR\quambrel.exe" 0 removed
retry:
    ClearErrors
    Delete "$INSTDIR\quambrel.exe"
    IfErrors 0 removed
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${APP} is running and cannot be removed while it runs. Close the game, then choose Retry. Cancel stops here and removes nothing." /SD IDCANCEL IDRETRY retry
    DetailPrint "${APP} is running: nothing was removed."
    SetErrorLevel 2
    Abort
removed:
FunctionEnd

# Only what the installer put there goes, and the folder when that leaves it
# empty: a folder the player chose keeps anything else it holds.
Section "un.${APP}"
    SectionIn RO
    Call un.RemoveProgramOrStop
    !include "${UNFILES}"
    Delete "$INSTDIR\installed.txt"
    Delete "$INSTDIR\stdout.txt"
    Delete "$INSTDIR\stderr.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${APP}.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.Remove scores, settings, screenshots and replays" SECTION_SAVES
    RMDir /r "$APPDATA\${APP}"
SectionEnd

# /REMOVESAVES ticks the box, for a silent uninstall that leaves nothing.
Function un.onInit
    SetShellVarContext current
    ${un.GetParameters} $0
    ClearErrors
    ${un.GetOptions} $0 "/REMOVESAVES" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SECTION_SAVES}
    ${EndIf}
FunctionEnd
