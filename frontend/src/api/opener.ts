// Opening URLs, files and folders with the system's own applications.
import { command } from './command'

// `with` names the application to use; left out, the system's default opens it.
const commands = {
  openUrl: command('plugin:opener|open_url', ['url', 'with']),
  openPath: command('plugin:opener|open_path', ['path', 'with']),
  reveal: command('plugin:opener|reveal_item_in_dir', ['paths']),
}

export const openerApi = Object.freeze({
  /** Opens a web address in the system's browser. */
  openUrl(url: string, app?: string): Promise<void> {
    return commands.openUrl({ url, with: app })
  },
  /** Opens a file or folder with the system's default application. */
  openPath(path: string, app?: string): Promise<void> {
    return commands.openPath({ path, with: app })
  },
  /** Shows the items in their folder; one path goes out as a one-element list. */
  revealItemInDir(paths: string | string[]): Promise<unknown> {
    return commands.reveal({ paths: typeof paths === 'string' ? [paths] : paths })
  },
})
