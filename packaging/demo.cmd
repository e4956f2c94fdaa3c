@echo off
rem Plays the simulated host's demo session with the add-on beside this file. The pictures of
rem the palette and the update dialog go into the folder "obrazky" beside it, the host's
rem preferences into "profil". The demo leaves out the version check: this bundle has no
rem manifest server to ask.
setlocal
set "here=%~dp0"
"%here%nordlint-host.exe" --module "%here%Nordlint.apx" --profile "%here%profil" --pictures "%here%obrazky" --demo-without-update
exit /b %errorlevel%
