export interface TaskEditFormProps {
  title: string;
  onTitleChange: (title: string) => void;
  saving: boolean;
  onSave: () => void;
  onCancel: () => void;
}

/** Inline title edit of one task. Placeholder. */
export function TaskEditForm(_props: TaskEditFormProps) {
  return <form className="task-edit-form" data-placeholder="task-edit-form" />;
}
