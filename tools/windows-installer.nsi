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
# It speaks the user's language where the game does: NSIS picks it from the
# user's interface language, NSIS's own language files translate its
# standard pages, and the texts of its own below, English here, are keys of
# the game's catalogues (tools/pot.sh takes every LangString of
# LANG_ENGLISH into po/quambrel.pot), whose translations tools/windows.sh
# turns into the LangStrings of the other languages.
#
# tools/windows.sh passes: VERSION (1.2.3), BITS (64 or 32), ICON (the
# game's .ico), FILES and UNFILES (the lists of the files to install and
# to remove, made from the zip's folder), TEXTS (the other languages and
# their texts) and OUTFILE.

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
!define MUI_COMPONENTSPAGE_TEXT_TOP "$(KEEP_SAVES)"
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
# English first: the language of a user whose language is none of these.
!insertmacro MUI_LANGUAGE "English"
!include "${TEXTS}"

# TRANSLATORS: the uninstaller's first page, above the box "Remove scores,
# settings, screenshots and replays". Keep %APPDATA%\Quambrel as it is.
LangString KEEP_SAVES ${LANG_ENGLISH} "The game is removed. Your high scores, settings, block colours, screenshots and replays stay in %APPDATA%\Quambrel, with any files of your own you put there, unless you tick the box below to remove that whole folder."
# TRANSLATORS: the uninstaller's box; ticked, it removes %APPDATA%\Quambrel.
LangString REMOVE_SAVES ${LANG_ENGLISH} "Remove scores, settings, screenshots and replays"
# TRANSLATORS: the uninstaller's question while the game runs; its buttons
# are Windows' own Retry and Cancel, named in the user's language.
LangString RUNNING ${LANG_ENGLISH} "Quambrel is running and cannot be removed while it runs. Close the game, then choose Retry. Cancel stops here and removes nothing."
# TRANSLATORS: the uninstaller's list of what it did, after Cancel.
LangString RUNNING_NOTHING_REMOVED ${LANG_ENGLISH} "Quambrel is running: nothing was removed."
# TRANSLATORS: the text of installed.txt, a file beside the installed game.
LangString INSTALLED_MARK ${LANG_ENGLISH} "This copy of Quambrel was installed by its setup program. It keeps your high scores, settings and colours in %APPDATA%\Quambrel."

# The game speaks no Traditional Chinese and shows such a user English;
# NSIS, matching the language's first part only, would pick Simplified
# Chinese: both installer and uninstaller start in English there too.
!macro ENGLISH_FOR_TRADITIONAL_CHINESE
    ${If} $LANGUAGE == 1028 # Taiwan
    ${OrIf} $LANGUAGE == 3076 # Hong Kong
    ${OrIf} $LANGUAGE == 5124 # Macao
        StrCpy $LANGUAGE ${LANG_ENGLISH}
    ${EndIf}
!macroend

Function .onInit
    SetShellVarContext current
    !insertmacro ENGLISH_FOR_TRADITIONAL_CHINESE
FunctionEnd

Section "${APP}"
    SectionIn RO
    !include "${FILES}"
    # The mark that makes this copy keep the player's files in AppData,
    # though its own folder can be written.
    SetOutPath "$INSTDIR"
    # Its text in UTF-16, which Notepad reads in any script.
    FileOpen $0 "$INSTDIR\installed.txt" w
    FileWriteUTF16LE /BOM $0 "$(INSTALLED_MARK)$\r$\n"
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
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(RUNNING)" /SD IDCANCEL IDRETRY retry
    DetailPrint "$(RUNNING_NOTHING_REMOVED)"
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

Section /o "un.$(REMOVE_SAVES)" SECTION_SAVES
    RMDir /r "$APPDATA\${APP}"
SectionEnd

# /REMOVESAVES ticks the box, for a silent uninstall that leaves nothing.
Function un.onInit
    SetShellVarContext current
    !insertmacro ENGLISH_FOR_TRADITIONAL_CHINESE
    ${un.GetParameters} $0
    ClearErrors
    ${un.GetOptions} $0 "/REMOVESAVES" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SECTION_SAVES}
    ${EndIf}
FunctionEnd
