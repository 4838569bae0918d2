// Starts the browser tool (chrome-devtools-mcp) with the run's token as its WebSocket header.
// The token comes from this process's environment (ORVANE_BROWSER_TOKEN, the session's own,
// which Claude Code hands to the tool server it starts), and goes to the tool through
// process.argv of this process alone: never in a file, which every agent reads, nor on the
// kernel's command line, which every local user reads.
//   node browser-tool-launch.mjs TOOL_PROGRAM TOOL_OPTIONS...
import { pathToFileURL } from 'node:url';

const [program, ...options] = process.argv.slice(2);
const token = process.env.ORVANE_BROWSER_TOKEN ?? '';
delete process.env.ORVANE_BROWSER_TOKEN;
if (!program || !/^[0-9A-Za-z._~+/=-]{32,}$/.test(token)) {
    console.error('browser tool: this run has no browser token');
    process.exit(1);
}
process.argv = [process.argv[0], program, ...options, '--wsHeaders', JSON.stringify({ Authorization: `Bearer ${token}` })];
await import(pathToFileURL(program).href);
