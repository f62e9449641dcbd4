import { useEffect, useState } from 'react'
import { listAvailableFields, type AvailableField } from '../../api/firmTemplates'
import { matterApplyHubAutofill } from '../../api/matters'
import { bannerFieldKeys } from './toolPage'

/** The matter's key facts above a tool; pushes the hub's facts into the tools first. */
export default function MatterContextBanner({ matterId }: { matterId: string }) {
  const [fields, setFields] = useState<AvailableField[]>([])
  useEffect(() => {
    let live = true
    matterApplyHubAutofill(matterId)
      .catch(() => {})
      .then(() => listAvailableFields(matterId))
      .then((f) => live && setFields(f ?? []), () => live && setFields([]))
    return () => {
      live = false
    }
  }, [matterId])
  const shown = bannerFieldKeys
    .map((key) => {
      const f = fields.find((x) => x.key === key)
      return { key, label: f?.label ?? key, value: (f?.value ?? '').trim() }
    })
    .filter((x) => x.value)
  if (!shown.length) return null
  return (
    <dl className="mb-4 flex flex-wrap gap-x-6 gap-y-1 rounded-md border bg-muted/50 px-4 py-2 text-sm">
      {shown.map((x) => (
        <div key={x.key} className="flex gap-1"><dt className="text-muted-foreground">{x.label}:</dt><dd className="font-medium">{x.value}</dd></div>
      ))}
    </dl>
  )
}
