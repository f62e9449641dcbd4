// Opening URLs, files and folders with the system's own applications.
import { bridgeCore } from './bridge'

function withApp(args: Record<string, unknown>, app?: string): Record<string, unknown> {
  return app === undefined ? args : { ...args, with: app }
}

export const openerApi = Object.freeze({
  /** Opens a web address in the system's browser. */
  openUrl(url: string, app?: string): Promise<void> {
    return bridgeCore.invoke<void>('plugin:opener|open_url', withApp({ url }, app))
  },
  /** Opens a file or folder with the system's default application. */
  openPath(path: string, app?: string): Promise<void> {
    return bridgeCore.invoke<void>('plugin:opener|open_path', withApp({ path }, app))
  },
  /** Shows the items in their folder; one path goes out as a one-element list. */
  revealItemInDir(paths: string | string[]): Promise<unknown> {
    return bridgeCore.invoke('plugin:opener|reveal_item_in_dir', {
      paths: typeof paths === 'string' ? [paths] : paths,
    })
  },
})
