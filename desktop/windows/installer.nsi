; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer of Holdtone and Backtone: a per-user install, no administrator asked,
; into the user's own programs folder, with a Start-menu entry for each program and an
; uninstaller in Settings' list of apps that takes away all it put there.
; Made by scripts/windows-package.sh, which passes:
;   VERSION    Holdtone's version (the package's)
;   STAGE      the folder of the files to install, as they lie in the zip
;   FILES      an include of the install steps, one File per file, made from STAGE
;   UNFILES    the matching include of the uninstall steps, one Delete per file
;   OUTFILE    the installer to write
;   ICON       the installer's icon, Holdtone's (NSIS's own without it)
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; Every file keeps the time it has in the stage, which the package script fixes, so that two
; packages of the same build are the same bytes.
SetDateSave on
RequestExecutionLevel user
ManifestDPIAware true

!define APP "Holdtone"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"

Name "Holdtone and Backtone"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Holdtone and Backtone"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Holdtone and Backtone installer"
VIAddVersionKey "LegalCopyright" "GPL-3.0-or-later"

!include "MUI2.nsh"
!ifdef ICON
    !define MUI_ICON "${ICON}"
    !define MUI_UNICON "${ICON}"
!endif
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

Section "Install"
    !include "${FILES}"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortCut "$SMPROGRAMS\Holdtone.lnk" "$INSTDIR\holdtone.exe"
    CreateShortCut "$SMPROGRAMS\Backtone.lnk" "$INSTDIR\backtone.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Holdtone and Backtone"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\holdtone.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there goes: the files one by one, then the folders, each only
; once empty, so nothing the user saved in the folder is lost.
Section "Uninstall"
    Delete "$SMPROGRAMS\Holdtone.lnk"
    Delete "$SMPROGRAMS\Backtone.lnk"
    !include "${UNFILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
