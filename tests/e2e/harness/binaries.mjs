// Where the executables under test are: handed in by the runner (tests/e2e/run-e2e.sh).

export function binaries() {
  const host = process.env.KORVEL_E2E_HOST;
  const fakeServer = process.env.KORVEL_E2E_FAKE_SERVER;
  if (!host || !fakeServer) {
    throw new Error(
      "KORVEL_E2E_HOST and KORVEL_E2E_FAKE_SERVER must name the built executables (run-e2e.sh)",
    );
  }
  return { host, fakeServer };
}
