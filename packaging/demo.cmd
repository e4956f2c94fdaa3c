@echo off
rem Plays the simulated host's demo session with the add-on beside this file and writes the
rem pictures of the palette into the folder "obrazky" beside it. The demo leaves out the version
rem check, which needs a manifest server this bundle does not have. The host would keep
rem preferences in "profil"; the demo stores none, so that folder is not made.
setlocal
set "here=%~dp0"
"%here%nordlint-host.exe" --module "%here%Nordlint.apx" --profile "%here%profil" --pictures "%here%obrazky" --demo-without-update
exit /b %errorlevel%
