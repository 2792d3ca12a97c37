; The card's installer for one player: into %LOCALAPPDATA%\Programs\hgs-player, with no
; administrator's rights, a shortcut in the player's Start menu that starts the card in a folder
; of its own, and an entry in the player's Apps & features. "/S" installs silently, and the
; uninstaller's "/S" removes silently what the installer put there.
;
; makensis is run by packaging/windows/CMakeLists.txt, which names the files:
;   VERSION  the project's version          PROGRAM  hgs-player.exe     ROOM  the built-in room
;   LICENSE  the licence, as LICENSE.txt    README   README.txt         ICON  the program's icon
;   PUBLISHER, COPYRIGHT  the licence's holder and copyright line      OUTFILE the installer

Unicode true
SetCompressor /SOLID lzma
; The installer's own window at the screen's DPI, as the card's.
ManifestDPIAware true
ManifestSupportedOS Win10

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Hogsnort Player Card"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\hgs-player"
; The card's own folder under %LOCALAPPDATA%: the shortcut starts the card there, so its copy of
; the chat (temp.tmp) is the player's alone and never lands in the program's folder.
!define WORK_FOLDER "$LOCALAPPDATA\hgs-player\work"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\hgs-player"
; A reinstall goes where the last one went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

Section "Hogsnort Player Card"
    SetOutPath "$INSTDIR"
    File "/oname=hgs-player.exe" "${PROGRAM}"
    File "/oname=LICENSE.txt" "${LICENSE}"
    File "/oname=README.txt" "${README}"
    ; The built-in room in a folder of its own: beside the program it would pass for the chat
    ; client's library.
    SetOutPath "$INSTDIR\room"
    File "/oname=wadapi.dll" "${ROOM}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; CreateShortcut takes the current output folder as the shortcut's working folder.
    CreateDirectory "${WORK_FOLDER}"
    SetOutPath "${WORK_FOLDER}"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\hgs-player.exe" "" \
        "$INSTDIR\hgs-player.exe" 0 SW_SHOWNORMAL "" "${PRODUCT} ${VERSION}"
    SetOutPath "$INSTDIR"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\hgs-player.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB, as Apps & features reads it.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Removes what the installer put there, file by file: never a whole folder, which may hold what
; the player put there. The settings (%APPDATA%\hgs-player) and the card's copy of the chat in
; its work folder stay; the work folder itself goes when it is empty.
Section "Uninstall"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$INSTDIR\hgs-player.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\room\wadapi.dll"
    RMDir "$INSTDIR\room"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; The folder of the player's own programs, when the installer made it and nothing else is in it.
    RMDir "$LOCALAPPDATA\Programs"
    RMDir "${WORK_FOLDER}"
    RMDir "$LOCALAPPDATA\hgs-player"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
