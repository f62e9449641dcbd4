import { useEffect, type RefObject } from 'react'

/** Scrolls the strip sideways (never the page) just enough to show the whole item. */
function reveal(strip: HTMLElement, item: HTMLElement) {
  const box = strip.getBoundingClientRect()
  const r = item.getBoundingClientRect()
  if (r.left < box.left) strip.scrollLeft -= box.left - r.left
  else if (r.right > box.right) strip.scrollLeft += Math.min(r.right - box.right, r.left - box.left)
}

/**
 * Keeps a sideways-scrolling strip's items in view: the active one (matched
 * by `selector`) when it changes and when the strip is resized, and the one
 * the keyboard focuses, whole (the browser shows a half-hidden one as it is).
 */
export function useActiveInStrip(strip: RefObject<HTMLElement | null>, active: string | null, selector: string) {
  useEffect(() => {
    const el = strip.current
    if (!el) return
    const show = () => {
      const item = el.querySelector<HTMLElement>(selector)
      if (item) reveal(el, item)
    }
    const focused = (e: FocusEvent) => {
      if (e.target instanceof HTMLElement && e.target !== el) reveal(el, e.target)
    }
    show()
    el.addEventListener('focusin', focused)
    // The strip keeps its width while its items change under it: a tab added
    // in front of the active one once the case's tools are read, or labels
    // widening when the web font arrives. Each would push the active item out
    // of view, so the items are watched as well as the strip.
    const watch = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(show)
    const watchItems = () => {
      if (!watch) return
      watch.disconnect()
      watch.observe(el)
      for (const child of Array.from(el.children)) watch.observe(child)
    }
    watchItems()
    const added = typeof MutationObserver === 'undefined' ? null : new MutationObserver(() => { watchItems(); show() })
    added?.observe(el, { childList: true })
    return () => {
      el.removeEventListener('focusin', focused)
      watch?.disconnect()
      added?.disconnect()
    }
  }, [strip, active, selector])
}
