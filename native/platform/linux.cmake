# The Linux build: which backend fills each of the program's platform seams. A second platform is a file like
# this one beside it, chosen by the top CMakeLists.txt; a second engine is a folder beside
# native/shell/chromium, named here.

# The shell: the engine-neutral host over Debian's Chromium, driven over its DevTools pipe.
korvel_backend(korvel_shell korvel_shell_host korvel_shell_chromium)
# The native window on X11 (the browser is kept on X11 in a Wayland session too).
korvel_backend(korvel_window korvel_window_api korvel_window_x11)
# The remembered sign-in's secret in the desktop's Secret Service.
korvel_backend(korvel_credentials korvel_credentials_store korvel_secret_service)
