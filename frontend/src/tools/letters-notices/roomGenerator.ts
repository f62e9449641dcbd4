// The document room's generation from the firm's letter templates: a firm
// Word letter filled from the matter, filed with its PDF, then saved or
// opened through the letters tool's own export buttons.
import { createElement } from 'react'
import { isFirmTemplate } from '../../components/tool/templates/rules'
import type { DocumentRoomGenerator, RoomGeneratedDocument } from '../../lib/toolDefinition'
import { lettersApi } from './api'
import { LetterExportActions } from './parts'

const generator: DocumentRoomGenerator = {
  listFirmTemplates: async (profileId) =>
    (await lettersApi.listTemplates(profileId)).filter((t) => isFirmTemplate(t)).map((t) => ({ id: t.id, title: t.title })),
  preview: (matterId, templateId) => lettersApi.previewLetter({ matterId, templateId, draftHtml: null }),
  generate: async (matterId, templateId, profileId) => {
    const letter = await lettersApi.generateLetter({ matterId, templateId, draftHtml: null, actorProfileId: profileId })
    return { id: letter.id, title: letter.title, output_docx_path: letter.output_docx_path, output_pdf_path: letter.output_pdf_path }
  },
  ExportActions: ({ document }: { document: RoomGeneratedDocument }) =>
    createElement(LetterExportActions, { letter: { ...document, id: document.id ?? '' } as Parameters<typeof LetterExportActions>[0]['letter'] }),
}

export default generator
