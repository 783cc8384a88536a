; Korvanel's installer for 64-bit Windows: a per-user install, which no
; administrator need allow, into the user's own programs folder, where Extract
; Files may write. Built by scripts/package-windows, which defines VERSION,
; PROGRAM_FILES (the folder holding what is installed) and OUTPUT, through
; cmake/windows-package.cmake.
; /S installs silently, and the uninstaller's /S removes silently.
Unicode true
; The default 32-bit installer, run by a 64-bit-only Wine, exits 0 and installs nothing.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define KEY_UNINSTALL "Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvanel"
!define FILE_TYPE "Korvanel.CombinedFile"
!define SHCNE_ASSOCCHANGED 0x08000000

Name "Korvanel ${VERSION}"
OutFile "${OUTPUT}"
InstallDir "$LOCALAPPDATA\Programs\Korvanel"
Icon "${PROGRAM_FILES}\korvanel.ico"
UninstallIcon "${PROGRAM_FILES}\korvanel.ico"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Korvanel"
  SetOutPath "$INSTDIR"
  File "${PROGRAM_FILES}\korvanel.exe"
  File "${PROGRAM_FILES}\korvanel-cli.exe"
  File "${PROGRAM_FILES}\readme.txt"
  File "${PROGRAM_FILES}\korvanel.ico"
  File "${PROGRAM_FILES}\korvanel-file.ico"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Korvanel.lnk" "$INSTDIR\korvanel.exe" "" "$INSTDIR\korvanel.ico"

  ; Combined files: their icon, opened in the window with the file selected,
  ; and Extract Here in Explorer's menu. The user's own classes, over the machine's.
  WriteRegStr HKCU "Software\Classes\.kvn" "" "${FILE_TYPE}"
  WriteRegStr HKCU "Software\Classes\${FILE_TYPE}" "" "Korvanel combined file"
  WriteRegStr HKCU "Software\Classes\${FILE_TYPE}\DefaultIcon" "" "$INSTDIR\korvanel-file.ico"
  WriteRegStr HKCU "Software\Classes\${FILE_TYPE}\shell\open\command" "" '"$INSTDIR\korvanel.exe" "%1"'
  WriteRegStr HKCU "Software\Classes\${FILE_TYPE}\shell\extracthere" "" "Extract Here"
  WriteRegStr HKCU "Software\Classes\${FILE_TYPE}\shell\extracthere\command" "" \
    '"$INSTDIR\korvanel.exe" --extract-here "%1"'

  ; Apps & features lists it, and removes it through the uninstaller.
  WriteRegStr HKCU "${KEY_UNINSTALL}" "DisplayName" "Korvanel"
  WriteRegStr HKCU "${KEY_UNINSTALL}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${KEY_UNINSTALL}" "Publisher" "The Korvanel developers"
  WriteRegStr HKCU "${KEY_UNINSTALL}" "DisplayIcon" "$INSTDIR\korvanel.ico"
  WriteRegStr HKCU "${KEY_UNINSTALL}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KEY_UNINSTALL}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${KEY_UNINSTALL}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${KEY_UNINSTALL}" "NoModify" 1
  WriteRegDWORD HKCU "${KEY_UNINSTALL}" "NoRepair" 1
  ; Explorer shows the new icon and menu without a restart.
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\korvanel.exe"
  Delete "$INSTDIR\korvanel-cli.exe"
  Delete "$INSTDIR\readme.txt"
  Delete "$INSTDIR\korvanel.ico"
  Delete "$INSTDIR\korvanel-file.ico"
  Delete "$INSTDIR\uninstall.exe"
  ; What Extract Files put here is the user's: the folder goes only when empty.
  RMDir "$INSTDIR"
  ; The user's programs folder, which the installer may have made, goes only when empty too.
  RMDir "$LOCALAPPDATA\Programs"
  Delete "$SMPROGRAMS\Korvanel.lnk"
  DeleteRegKey HKCU "Software\Classes\${FILE_TYPE}"
  ; .kvn goes only while it still names our type, not another program's.
  ReadRegStr $0 HKCU "Software\Classes\.kvn" ""
  StrCmp $0 "${FILE_TYPE}" 0 +2
    DeleteRegKey HKCU "Software\Classes\.kvn"
  DeleteRegKey HKCU "${KEY_UNINSTALL}"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd
